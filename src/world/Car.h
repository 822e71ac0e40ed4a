#pragma once

#include "engine/pool/Factory.h"
#include "engine/pool/ObjectPool.h"
#include "world/Vehicle.h"

namespace zrv {

// The Car vehicle type: a Vehicle on the Car template.
class Car final : public Vehicle {
  public:
    class CarPool;
    class Factory;

    zrv::VehicleType VehicleType() const override { return zrv::VehicleType::Car; }
};

// The pool of Car copies.
class Car::CarPool final : public engine::ObjectPool<VehicleSpawnData, Car> {
  public:
    using ObjectPool::ObjectPool;
};

// Hands out Car vehicles from their pool.
class Car::Factory final : public engine::Factory<VehicleSpawnData, Car> {
  public:
    using engine::Factory<VehicleSpawnData, Car>::Factory;
};

}  // namespace zrv
