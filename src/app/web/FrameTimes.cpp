/*
 * Keeps frame timings in two parallel ring buffers and reduces them on request to means, a 95th
 * percentile and a maximum.
 */
#include "app/web/FrameTimes.h"

#include <algorithm>

namespace app {

void FrameTimes::Add(double workMs, double intervalMs) {
    _work[_next] = workMs;
    _interval[_next] = intervalMs;
    // Once the buffers are full, the next write replaces the oldest frame.
    _next = (_next + 1) % CAPACITY;
    _count = std::min(_count + 1, CAPACITY);
}

void FrameTimes::Clear() {
    _next = 0;
    _count = 0;
}

FrameTimes::Summary FrameTimes::Summarize() const {
    Summary summary;
    summary.Frames = _count;
    if (_count == 0) {
        return summary;
    }
    std::array<double, CAPACITY> sorted{};
    double work = 0.0;
    double interval = 0.0;
    size_t intervals = 0;
    for (size_t i = 0; i < _count; ++i) {
        sorted[i] = _work[i];
        work += _work[i];
        // Frames without an interval, such as the first, would pull the mean down.
        if (_interval[i] > 0.0) {
            interval += _interval[i];
            ++intervals;
        }
    }
    std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(_count));
    summary.MeanWorkMs = work / static_cast<double>(_count);
    // With 600 frames this is sorted[570]; with 10 it is sorted[9], the maximum.
    summary.P95WorkMs = sorted[std::min(_count - 1, (_count * 95) / 100)];
    summary.MaxWorkMs = sorted[_count - 1];
    summary.MeanIntervalMs = intervals > 0 ? interval / static_cast<double>(intervals) : 0.0;
    return summary;
}

}  // namespace app
