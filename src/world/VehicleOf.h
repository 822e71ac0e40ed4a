#pragma once

#include "common/VehicleType.h"
#include "engine/pool/Factory.h"
#include "engine/pool/ObjectPool.h"
#include "world/Vehicle.h"

namespace zrv {

// A vehicle type: a Vehicle on the template of `Type`, with the pool of its copies and the factory that
// hands them out. TSelf is the type's own class, so the container, the pools and component lookups tell
// the five types apart and log them by their names.
template <typename TSelf, zrv::VehicleType Type>
class VehicleOf : public Vehicle {
  public:
    static constexpr zrv::VehicleType TYPE = Type;

    // The pool of TSelf copies.
    class Pool final : public engine::ObjectPool<VehicleSpawnData, TSelf> {
      public:
        using engine::ObjectPool<VehicleSpawnData, TSelf>::ObjectPool;
    };

    // Hands out TSelf vehicles from their pool.
    class Factory final : public engine::Factory<VehicleSpawnData, TSelf> {
      public:
        using engine::Factory<VehicleSpawnData, TSelf>::Factory;
    };

    zrv::VehicleType VehicleType() const final { return Type; }
};

}  // namespace zrv
