#pragma once

#include "engine/pool/Factory.h"
#include "engine/pool/ObjectPool.h"
#include "world/Vehicle.h"

namespace zrv {

// The SUV vehicle type: a Vehicle on the SUV template.
class SUV final : public Vehicle {
  public:
    class SUVPool;
    class Factory;

    zrv::VehicleType VehicleType() const override { return zrv::VehicleType::SUV; }
};

// The pool of SUV copies.
class SUV::SUVPool final : public engine::ObjectPool<VehicleSpawnData, SUV> {
  public:
    using ObjectPool::ObjectPool;
};

// Hands out SUV vehicles from their pool.
class SUV::Factory final : public engine::Factory<VehicleSpawnData, SUV> {
  public:
    using engine::Factory<VehicleSpawnData, SUV>::Factory;
};

}  // namespace zrv
