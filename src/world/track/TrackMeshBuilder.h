#pragma once

#include <vector>

#include "engine/math/Vector3.h"
#include "world/track/TrackLayout.h"

namespace zrv {

// Triangle meshes of a track's static geometry, generated from its layout (never listed by hand).
class TrackMeshBuilder {
  public:
    // World-space vertices, three indices per triangle (the MeshCollider form).
    struct Mesh {
        std::vector<engine::Vector3> Vertices;
        std::vector<int> Triangles;
    };

    enum class Side { Left, Right };

    // Largest ground cell; big triangles make contacts jitter.
    static constexpr float GROUND_CELL = 25.0f;
    // The barrier's foot reaches a little below the ground so no gap opens under it.
    static constexpr float BARRIER_FOOT = 0.1f;

    // A closed wall along one edge of the road: its inner face `Width / 2` from the centre line, `thickness`
    // thick and `height` tall (inner face, top and outer face).
    static Mesh Barrier(const TrackLayout& layout, Side side, float height, float thickness);
    // A flat grid at the ground height covering the road's extent plus `margin` on every side.
    static Mesh Ground(const TrackLayout& layout, float margin);
};

}  // namespace zrv
