#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "engine/device/IDeviceClock.h"

namespace engine {

// A clock for headless runs and tests: starts at the given moment (by default the real time at
// construction) and moves only when the driver advances it, by each simulated frame and by each simulated
// time away (pauses). Advancing is main thread; Now() may be read from any thread.
class VirtualDeviceClock final : public IDeviceClock {
  public:
    using Duration = std::chrono::system_clock::duration;

    explicit VirtualDeviceClock(
        std::chrono::system_clock::time_point start = std::chrono::system_clock::now())
        : _ticks(start.time_since_epoch().count()) {}

    std::chrono::system_clock::time_point Now() const override {
        return std::chrono::system_clock::time_point(Duration(_ticks.load(std::memory_order_relaxed)));
    }
    // Moves the clock forward; negative amounts are ignored (the clock never runs backwards).
    void Advance(Duration amount) {
        if (amount.count() > 0) {
            _ticks.fetch_add(amount.count(), std::memory_order_relaxed);
        }
    }
    void AdvanceSeconds(double seconds) {
        Advance(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds)));
    }

  private:
    std::atomic<Duration::rep> _ticks;
};

}  // namespace engine
