/*
 * Ties the Musclecar class to its VehicleType value and names its pool.
 */
#pragma once

#include "world/VehicleOf.h"

namespace zrv {

class Musclecar final : public VehicleOf<Musclecar, VehicleType::Musclecar> {
  public:
    using MusclecarPool = Pool;
};

}  // namespace zrv
