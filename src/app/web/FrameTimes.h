#pragma once

#include <array>
#include <cstddef>

namespace app {

// The last frames of the page, for its status and the browser test: how long the frame callback took
// (game frame and drawing, on the CPU) and the time between callbacks (what the browser gave). Fixed
// storage; no allocation.
class FrameTimes {
  public:
    static constexpr size_t CAPACITY = 600;

    struct Summary {
        size_t Frames = 0;
        double MeanWorkMs = 0.0;
        double P95WorkMs = 0.0;
        double MaxWorkMs = 0.0;
        double MeanIntervalMs = 0.0;
    };

    // One frame: its callback took `workMs`, `intervalMs` after the previous one began (0 for the first).
    void Add(double workMs, double intervalMs);
    void Clear();
    // Over the frames kept (the last CAPACITY).
    Summary Summarize() const;

  private:
    std::array<double, CAPACITY> _work{};
    std::array<double, CAPACITY> _interval{};
    size_t _next = 0;
    size_t _count = 0;
};

}  // namespace app
