/*
 * Paces calls against deadlines that lie one period apart.
 */
#include "app/desktop/FrameLimiter.h"

#include <thread>

namespace app {

void FrameLimiter::Wait(int framesPerSecond) {
    const Clock::time_point now = Clock::now();
    if (framesPerSecond <= 0) {
        _isStarted = false;
        return;
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / static_cast<double>(framesPerSecond)));
    // At 50 frames per second the period is 20 ms: a call 15 ms late returns at once and keeps the
    // schedule, one 25 ms late restarts it.
    if (!_isStarted || now > _next + period) {
        _next = now + period;
        _isStarted = true;
        return;
    }
    std::this_thread::sleep_until(_next);
    _next += period;
}

}  // namespace app
