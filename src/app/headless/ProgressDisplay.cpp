/*
 * Formats a run's progress into one status line for the log and limits how often it is redrawn.
 * Update is called per frame and passes two gates, a frame count and then a wall-clock deadline,
 * before it builds the text with Format and hands it to the log. Clear empties the line and turns
 * the display off, so later calls to Update draw nothing.
 */
#include "app/headless/ProgressDisplay.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

#include "common/NumericsExtensions.h"
#include "engine/log/Log.h"
#include "portfolio/PortfolioManager.h"

namespace app {
namespace {

// The wall clock is read once every this many frames (a quarter of a second takes thousands of them).
constexpr uint32_t FRAMES_PER_CLOCK_READ = 16;

// Drops fractions and treats negative times as zero: 65 gives "1:05" and 3725.9 gives "1:02:05".
std::string Clock(double seconds) {
    const auto total = static_cast<long long>(std::floor(std::max(0.0, seconds)));
    const long long hours = total / 3600;
    const long long minutes = total / 60 % 60;
    const long long rest = total % 60;
    return hours > 0 ? fmt::format("{}:{:02}:{:02}", hours, minutes, rest)
                     : fmt::format("{}:{:02}", minutes, rest);
}

}  // namespace

ProgressDisplay::ProgressDisplay(bool isShown, double runGameSeconds)
    : _isShown(isShown), _runGameSeconds(runGameSeconds), _start(std::chrono::steady_clock::now()) {}

ProgressDisplay::~ProgressDisplay() {
    Clear();
}

// Runs at most once in effect, so the destructor may follow an explicit call.
void ProgressDisplay::Clear() {
    if (_isShown) {
        engine::Log::SetStatusLine("");
        _isShown = false;
    }
}

bool ProgressDisplay::IsTerminal() {
    const char* term = std::getenv("TERM");
    return ::isatty(STDERR_FILENO) == 1 && term != nullptr && std::strcmp(term, "dumb") != 0;
}

void ProgressDisplay::Update(double gameSeconds, zrv::PortfolioManager* portfolio) {
    if (!_isShown || ++_frames % FRAMES_PER_CLOCK_READ != 0) {
        return;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
    if (wall < _nextRedraw) {
        return;
    }
    // Moved on before the null check, so a game still starting is also asked only once per
    // interval.
    _nextRedraw = wall + REDRAW_SECONDS;
    if (portfolio == nullptr) {
        return;  // the game is still starting
    }
    engine::Log::SetStatusLine(Format(gameSeconds, _runGameSeconds, wall, portfolio->Level().Value(),
                                      zrv::NumericsExtensions::ToUIString(portfolio->Money().Value())));
}

std::string ProgressDisplay::Format(double gameSeconds, double runGameSeconds, double wallSeconds, int level,
                                    const std::string& money) {
    // A run of no length counts as complete, and overshoot stays at 100%.
    const double share = runGameSeconds > 0.0 ? std::min(1.0, gameSeconds / runGameSeconds) : 1.0;
    const double factor = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
    // The share is floored because rounding would show 99.6% as 100% before the end.
    return fmt::format("game {} of {} ({:.0f}%), {:.0f}x real time, level {}, ${}", Clock(gameSeconds),
                       Clock(runGameSeconds), std::floor(share * 100.0), factor, level, money);
}

}  // namespace app
