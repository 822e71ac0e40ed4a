/*
 * Ties the SUV class to its VehicleType value and names its pool.
 */
#pragma once

#include "world/VehicleOf.h"

namespace zrv {

class SUV final : public VehicleOf<SUV, VehicleType::SUV> {
  public:
    using SUVPool = Pool;
};

}  // namespace zrv
