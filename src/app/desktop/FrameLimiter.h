#pragma once

#include <chrono>

namespace app {

// Holds the frame loop to a target frame rate by sleeping out what is left of each frame's share of time,
// so the window does not burn a core drawing frames nobody sees. A frame that ran late starts the count
// afresh rather than rushing the next ones.
class FrameLimiter {
  public:
    using Clock = std::chrono::steady_clock;

    // Sleeps until one frame at `framesPerSecond` has passed since the previous call; 0 or less: no cap.
    void Wait(int framesPerSecond);

  private:
    Clock::time_point _next{};
    bool _isStarted = false;
};

}  // namespace app
