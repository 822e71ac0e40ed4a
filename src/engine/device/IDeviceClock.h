#pragma once

#include <chrono>

namespace engine {

// The device's wall clock (UTC system time). Thread-safe.
class IDeviceClock {
  public:
    virtual ~IDeviceClock() = default;
    virtual std::chrono::system_clock::time_point Now() const = 0;
};

}  // namespace engine
