/*
 * Ties the Bolide class to its VehicleType value and names its pool.
 */
#pragma once

#include "world/VehicleOf.h"

namespace zrv {

class Bolide final : public VehicleOf<Bolide, VehicleType::Bolide> {
  public:
    using BolidePool = Pool;
};

}  // namespace zrv
