#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "world/VehicleDescription.h"

namespace zrv {

// Reads vehicle template files (JSON, see docs/vehicles.md). Strict: a missing or mistyped field, an
// unknown key, or a number out of its range fails the whole file with one message naming the field
// ("wheel.radius: ..."), so that a typo never ships as a silently different car.
class VehicleDescriptionReader {
  public:
    static constexpr const char* INDEX_FILE = "scene/vehicles/index.json";

    static engine::Result<VehicleDescription> Read(std::string_view json);
    // Every template listed by the shipped index, in its order; a file that fails is left out with an
    // error log line naming it.
    static std::vector<VehicleDescription> ReadShipped();
};

}  // namespace zrv
