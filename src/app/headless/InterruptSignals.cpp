#include "app/headless/InterruptSignals.h"

#include <signal.h>

#include <atomic>

namespace app {
namespace {

// Lock-free, so the handler may set it.
std::atomic<int> g_signal{0};
struct sigaction g_previousInterrupt {};
struct sigaction g_previousTerminate {};

void OnSignal(int number) {
    g_signal.store(number, std::memory_order_relaxed);
}

}  // namespace

void InterruptSignals::Install() {
    static_assert(std::atomic<int>::is_always_lock_free);
    g_signal.store(0);
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND: a second Ctrl+C while the game saves ends it the usual way.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, &g_previousInterrupt);
    sigaction(SIGTERM, &action, &g_previousTerminate);
    // A run started in the background of a script ignores Ctrl+C at the terminal; it still does.
    if (g_previousInterrupt.sa_handler == SIG_IGN) {
        sigaction(SIGINT, &g_previousInterrupt, nullptr);
    }
}

void InterruptSignals::Restore() {
    sigaction(SIGINT, &g_previousInterrupt, nullptr);
    sigaction(SIGTERM, &g_previousTerminate, nullptr);
}

bool InterruptSignals::IsInterrupted() {
    return g_signal.load(std::memory_order_relaxed) != 0;
}

int InterruptSignals::Signal() {
    return g_signal.load(std::memory_order_relaxed);
}

}  // namespace app
