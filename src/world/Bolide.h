#pragma once

#include "engine/pool/Factory.h"
#include "engine/pool/ObjectPool.h"
#include "world/Vehicle.h"

namespace zrv {

// The Bolide vehicle type: a Vehicle on the Bolide template.
class Bolide final : public Vehicle {
  public:
    class BolidePool;
    class Factory;

    zrv::VehicleType VehicleType() const override { return zrv::VehicleType::Bolide; }
};

// The pool of Bolide copies.
class Bolide::BolidePool final : public engine::ObjectPool<VehicleSpawnData, Bolide> {
  public:
    using ObjectPool::ObjectPool;
};

// Hands out Bolide vehicles from their pool.
class Bolide::Factory final : public engine::Factory<VehicleSpawnData, Bolide> {
  public:
    using engine::Factory<VehicleSpawnData, Bolide>::Factory;
};

}  // namespace zrv
