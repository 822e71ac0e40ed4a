#pragma once

#include "engine/pool/Factory.h"
#include "engine/pool/ObjectPool.h"
#include "world/Vehicle.h"

namespace zrv {

// The Musclecar vehicle type: a Vehicle on the Musclecar template.
class Musclecar final : public Vehicle {
  public:
    class MusclecarPool;
    class Factory;

    zrv::VehicleType VehicleType() const override { return zrv::VehicleType::Musclecar; }
};

// The pool of Musclecar copies.
class Musclecar::MusclecarPool final : public engine::ObjectPool<VehicleSpawnData, Musclecar> {
  public:
    using ObjectPool::ObjectPool;
};

// Hands out Musclecar vehicles from their pool.
class Musclecar::Factory final : public engine::Factory<VehicleSpawnData, Musclecar> {
  public:
    using engine::Factory<VehicleSpawnData, Musclecar>::Factory;
};

}  // namespace zrv
