#pragma once

#include "engine/pool/Factory.h"
#include "engine/pool/ObjectPool.h"
#include "world/Vehicle.h"

namespace zrv {

// The Buggy vehicle type: a Vehicle on the Buggy template.
class Buggy final : public Vehicle {
  public:
    class BuggyPool;
    class Factory;

    zrv::VehicleType VehicleType() const override { return zrv::VehicleType::Buggy; }
};

// The pool of Buggy copies.
class Buggy::BuggyPool final : public engine::ObjectPool<VehicleSpawnData, Buggy> {
  public:
    using ObjectPool::ObjectPool;
};

// Hands out Buggy vehicles from their pool.
class Buggy::Factory final : public engine::Factory<VehicleSpawnData, Buggy> {
  public:
    using engine::Factory<VehicleSpawnData, Buggy>::Factory;
};

}  // namespace zrv
