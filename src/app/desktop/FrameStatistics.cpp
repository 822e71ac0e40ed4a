/*
 * Times the stretch between BeginFrame and EndFrame and sums the run up as one line of text. The
 * constructor marks the start of wall time and CPU time, and Summary measures both against it, so
 * the object should be made when the loop starts.
 */
#include "app/desktop/FrameStatistics.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace app {
namespace {

// User and system CPU seconds of the whole process (every thread).
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

FrameStatistics::FrameStatistics() : _start(Clock::now()), _cpuStart(CpuSeconds()) {
    // Room for 65,536 frames is taken up front; EndFrame stops recording when it is full, so no
    // frame pays for a reallocation.
    _workMilliseconds.reserve(1 << 16);
}

void FrameStatistics::BeginFrame() {
    _frameStart = Clock::now();
}

void FrameStatistics::EndFrame() {
    if (_workMilliseconds.size() < _workMilliseconds.capacity()) {
        _workMilliseconds.push_back(
            std::chrono::duration<float, std::milli>(Clock::now() - _frameStart).count());
    }
}

std::string FrameStatistics::Summary() const {
    const double wall = std::chrono::duration<double>(Clock::now() - _start).count();
    // Covers all threads, so two busy ones can give about 200 % of a core.
    const double cpu = CpuSeconds() - _cpuStart;
    std::vector<float> sorted = _workMilliseconds;
    std::sort(sorted.begin(), sorted.end());
    const double mean =
        sorted.empty() ? 0.0 : std::accumulate(sorted.begin(), sorted.end(), 0.0) / sorted.size();
    // With 1800 samples the index is 1800 * 95 / 100 = 1710; with a single one the integer
    // division gives 0.
    const float p95 = sorted.empty() ? 0.0f : sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
    char text[256];
    std::snprintf(
        text, sizeof(text), "frames %zu, work mean %.1f ms, 95th %.1f ms, %.1f fps, CPU %.0f %% of a core",
        sorted.size(), mean, static_cast<double>(p95),
        wall > 0.0 ? static_cast<double>(sorted.size()) / wall : 0.0, wall > 0.0 ? cpu / wall * 100.0 : 0.0);
    return text;
}

}  // namespace app
