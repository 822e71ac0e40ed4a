/*
 * Ties the Car class to its VehicleType value and names its pool.
 */
#pragma once

#include "world/VehicleOf.h"

namespace zrv {

class Car final : public VehicleOf<Car, VehicleType::Car> {
  public:
    using CarPool = Pool;
};

}  // namespace zrv
