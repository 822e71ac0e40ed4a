#pragma once

#include "engine/device/IDeviceClock.h"

namespace engine {

// The real system time.
class SystemDeviceClock final : public IDeviceClock {
  public:
    std::chrono::system_clock::time_point Now() const override { return std::chrono::system_clock::now(); }
};

}  // namespace engine
