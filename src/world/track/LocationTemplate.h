#pragma once

#include <string>

#include "common/VehicleType.h"
#include "engine/scene/Template.h"

namespace zrv {

// A track the locations manager can create, with what the global map shows of it before it exists.
struct LocationTemplate {
    std::string LocationName;
    zrv::VehicleType VehicleType = zrv::VehicleType::Undefined;
    std::string LocationIcon;
    // Builds the track's object tree with its Location component on the root.
    engine::Template Template;
};

}  // namespace zrv
