#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

// How the window kept up: the time each frame's work took (events, the game, drawing and presenting, not
// the frame limiter's sleep), the frames a second shown, and the share of one core the process used.
// Printed at the end of a run with --frame-stats, for the performance notes.
class FrameStatistics {
  public:
    using Clock = std::chrono::steady_clock;

    FrameStatistics();
    void BeginFrame();
    void EndFrame();
    // "frames 1800, work mean 9.1 ms, 95th 12.3 ms, 60.0 fps, CPU 58 % of a core".
    std::string Summary() const;

  private:
    std::vector<float> _workMilliseconds;
    Clock::time_point _start;
    Clock::time_point _frameStart;
    double _cpuStart = 0.0;
};

}  // namespace app
