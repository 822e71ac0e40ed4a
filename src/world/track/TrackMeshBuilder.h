#pragma once

#include <cstddef>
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
    // A barrier's stretch spans this many centre-line steps, a chord of the bend's arc. With two steps its
    // middle lies about (R + w/2) / (2 R^2) inside the outer wall's arc: 5 cm on the shipped tracks'
    // tightest bends (15 m), 13 cm on the tightest the loader allows a 14 m road. A car leaning on a barrier
    // tests every triangle in its reach each step, and with one-step stretches that was the dearest part of a
    // crowded track; with fewer edges a car also slides along a wall instead of catching on it.
    static constexpr size_t BARRIER_STRETCH_STEPS = 2;
    // The barriers go into the physics world in pieces of eight stretches (six triangles each), so that a
    // car or a ray meets only the pieces next to it, not two walls that span the whole track. The ground
    // stays one mesh: every car stands on it, and one pair a car is cheaper than several.
    static constexpr size_t BARRIER_PIECE_TRIANGLES = 6 * 8;
    static constexpr size_t BARRIER_PIECE_OVERLAP = 6;

    // A closed wall along one edge of the road: its inner face `Width / 2` from the centre line, `thickness`
    // thick and `height` tall (inner face, top and outer face); the left one open where a pit lane joins.
    static Mesh Barrier(const TrackLayout& layout, Side side, float height, float thickness);
    // A wall along an open polyline of centre points, `thickness` thick and `height` tall: one box a stretch,
    // each a half thickness longer at both ends so that the bends close.
    static Mesh Wall(const TrackLayout& layout, const std::vector<engine::Vector3>& line, float height,
                     float thickness);
    // A flat grid at the ground height covering the road's extent plus `margin` on every side.
    static Mesh Ground(const TrackLayout& layout, float margin);
    // The same triangles in runs of `trianglesPerPiece` (in the mesh's order), each with only its vertices.
    // Each piece also takes the first `overlap` triangles of the next (the last piece those of the first,
    // for a closed strip), so that a ray or a car on the seam between two pieces meets one of them whole.
    static std::vector<Mesh> Pieces(const Mesh& mesh, size_t trianglesPerPiece, size_t overlap = 0);
};

}  // namespace zrv
