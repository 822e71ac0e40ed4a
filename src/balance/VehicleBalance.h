#pragma once

#include <optional>
#include <string>

#include "balance/IUniqueItem.h"
#include "balance/SheetField.h"
#include "common/VehicleType.h"

namespace zrv {

// One vehicle type's row; its id is the name of its VehicleType member.
struct VehicleBalance : IUniqueItem {
    static constexpr const char* TYPE_NAME = "VehicleBalance";

    zrv::VehicleType VehicleType = zrv::VehicleType::Undefined;
    // Factor of the vehicle's current top speed while a tap boost lasts.
    float BoostSpeedModifier = 0.0f;
    // Length of a tap boost.
    float BoostSeconds = 0.0f;

    std::optional<std::string> UniqueId() const override { return std::string(ToString(VehicleType)); }

    static const SheetFields<VehicleBalance>& Fields();
};

}  // namespace zrv
