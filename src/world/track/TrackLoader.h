#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "world/track/LocationTemplate.h"
#include "world/track/TrackDescription.h"

namespace zrv {

// Turns track description files into location templates. A copy of a template is this tree:
//
//   <name>            Location, TrackOutline
//     Path            Path; children "Node 0".."Node n" (the lap), then "Start 0".. (the lead-in)
//     CarSpawnPoint   position and heading of new vehicles
//     Cameras         one child per camera, each with an engine Camera, looking at its target
//     FinishLine      BoxCollider trigger across the road at node 0, layer "Ignore Raycast"
//       FinishLineEffect
//     Ground          MeshCollider, layer "Terrain"
//     LeftBarrier, RightBarrier   MeshColliders, layer "Default" (the side probes see them)
//
// Geometry is computed once per file and shared by every copy.
class TrackLoader {
  public:
    // The list of track files, in location order, relative to the resources root.
    static constexpr const char* INDEX_RESOURCE = "scene/tracks/index.json";
    static constexpr const char* TRACKS_FOLDER = "scene/tracks/";

    // A template from a description; fails when its shape is unsound.
    static engine::Result<LocationTemplate> MakeTemplate(const TrackDescription& description);
    // A template from the text of a description file.
    static engine::Result<LocationTemplate> FromJson(std::string_view json);
    // Every track of the index, in its order. A file that is missing or fails is logged
    // ("Track <file>: <reason>") and left out; the others still load.
    static std::vector<LocationTemplate> LoadAll();
};

}  // namespace zrv
