#pragma once

#include <vector>

#include "app/desktop/MeshBuilder.h"
#include "app/desktop/TrackTheme.h"

namespace zrv {
struct TrackLayout;
}

namespace app {

// The drawn track, built from its outline when it is first shown: ground (dunes rise in the desert, water
// surrounds the harbour's quay, cliffs ring the quarry), the road with its lines, kerbs in the corners and a
// chequered start, the barriers in the theme's colours, a start/finish gantry across node 0, and the theme's
// props scattered off the racing line (never within reach of the road), all in world space. Only the track's
// description shapes it, so a track whose shape changes is dressed to match.
class TrackScenery {
  public:
    // Room kept between the barriers' outer faces and any prop.
    static constexpr float CLEARANCE = 3.0f;
    // Drawn ground beyond the road's extent on every side.
    static constexpr float GROUND_MARGIN = 45.0f;

    // Room kept round a fixed camera, so no prop stands in front of its lens.
    static constexpr float CAMERA_CLEARANCE = 18.0f;

    struct Shape {
        const zrv::TrackLayout* Layout = nullptr;
        float BarrierHeight = 1.2f;
        float BarrierThickness = 0.6f;
        // Where the track's fixed cameras stand, in the track's own frame.
        std::vector<engine::Vector3> Cameras;
    };

    // Appends the whole track, placed by `pose` (the track root's): what lies flat (ground, water, road,
    // lines, kerbs) to `flat`, which only receives shadows, and what stands up (barriers, the gantry, props)
    // to `standing`, which also casts them.
    static void Build(const Shape& shape, const Affine& pose, const TrackTheme& theme,
                      std::vector<WorldVertex>& flat, std::vector<WorldVertex>& standing);
};

}  // namespace app
