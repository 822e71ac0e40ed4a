/*
 * Ties the Buggy class to its VehicleType value and names its pool.
 */
#pragma once

#include "world/VehicleOf.h"

namespace zrv {

class Buggy final : public VehicleOf<Buggy, VehicleType::Buggy> {
  public:
    using BuggyPool = Pool;
};

}  // namespace zrv
