#pragma once

#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace zrv {

class Location;
class Path;

// The parameter record of one vehicle spawn: filled by the spawner, read by the vehicle (placement,
// colour) and its driving AI (path and first waypoint).
struct VehicleSpawnData {
    zrv::Location* Location = nullptr;
    engine::Vector3 Position{};
    engine::Quaternion Rotation = engine::Quaternion::Identity();
    zrv::Path* Path = nullptr;
    // Body-mesh index of the previously spawned vehicle, -1 for none.
    int32_t PreviousCarColorIndex = -1;
    // First waypoint: an index into the starting path when IsOnStartingPath, else into the lap.
    int32_t PathNode = 0;
    bool IsOnStartingPath = false;
};

}  // namespace zrv
