#pragma once

#include "common/VehicleType.h"
#include "world/Vehicle.h"

namespace zrv_test {

// A vehicle for track tests: the component the finish line looks up and the manager suspends, with no
// pooled life behind it, so a bump against the ground or a barrier costs it nothing.
class TrackTestVehicle final : public zrv::Vehicle {
  public:
    zrv::VehicleType VehicleType() const override { return zrv::VehicleType::Car; }
    void OnCollisionEnter(const engine::Collision& /*collision*/) override {}
};

}  // namespace zrv_test
