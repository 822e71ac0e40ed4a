/*
 * Generates a track's meshes from its finished layout: the barriers along the lap, the pit walls
 * and the ground grid. The builders fill a fresh mesh and leave the layout unchanged; heights come
 * from the layout's ground height, not from the points a wall follows. A finished mesh can then be
 * cut into overlapping runs of triangles, which are compact only if the builder emitted its
 * triangles in order along the wall.
 */
#include "world/track/TrackMeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zrv {
namespace {

// The corners must go round the quad in order, as both triangles share the diagonal a-c. Reversing
// the order flips the winding of both.
void AddQuad(std::vector<int>& triangles, int a, int b, int c, int d) {
    triangles.insert(triangles.end(), {a, b, c, a, c, d});
}

}  // namespace

TrackMeshBuilder::Mesh TrackMeshBuilder::Barrier(const TrackLayout& layout, Side side, float height,
                                                 float thickness) {
    Mesh mesh;
    const std::vector<TrackLayout::Sample>& line = layout.CentreLine;
    const float sign = side == Side::Right ? 1.0f : -1.0f;
    const float inner = layout.Width * 0.5f;
    const float bottom = layout.GroundHeight - BARRIER_FOOT;
    const float top = layout.GroundHeight + height;
    const bool hasGap = side == Side::Left && layout.Pit.has_value();
    // Adds one cross-section of four vertices: inner bottom, inner top, outer top, outer bottom.
    // addStretch relies on this order. With a 14 m road and a thickness of 0.5, they lie 7 and 7.5
    // m from the centre line.
    auto addSection = [&](const engine::Vector3& position, float heading) {
        const engine::Vector3 out = TrackLayout::Right(heading) * sign;
        const engine::Vector3 innerPoint = position + out * inner;
        const engine::Vector3 outerPoint = position + out * (inner + thickness);
        mesh.Vertices.push_back({innerPoint.x, bottom, innerPoint.z});
        mesh.Vertices.push_back({innerPoint.x, top, innerPoint.z});
        mesh.Vertices.push_back({outerPoint.x, top, outerPoint.z});
        mesh.Vertices.push_back({outerPoint.x, bottom, outerPoint.z});
    };
    auto addStretch = [&](int a, int b) {
        AddQuad(mesh.Triangles, a + 0, a + 1, b + 1, b + 0);  // inner face
        AddQuad(mesh.Triangles, a + 1, a + 2, b + 2, b + 1);  // top
        AddQuad(mesh.Triangles, a + 2, a + 3, b + 3, b + 2);  // outer face
    };
    if (!hasGap) {
        // Rounds up so that an odd last sample still gets a section: 401 samples at two steps give
        // 201 sections, the last at sample 400.
        const size_t sections = (line.size() + BARRIER_STRETCH_STEPS - 1) / BARRIER_STRETCH_STEPS;
        mesh.Vertices.reserve(sections * 4);
        for (size_t i = 0; i < line.size(); i += BARRIER_STRETCH_STEPS) {
            addSection(line[i].Position, line[i].Heading);
        }
        const int count = static_cast<int>(sections);
        mesh.Triangles.reserve(sections * 18);
        for (int i = 0; i < count; ++i) {
            // The modulo joins the last section to the first and so closes the wall; with 201
            // sections, stretch 200 runs back to section 0.
            addStretch(i * 4, ((i + 1) % count) * 4);
        }
        return mesh;
    }
    // Open for the pit lane: each stretch keeps only its parts outside the opening, its ends cut exactly at
    // the opening's edges (the opening lies on a straight, so a straight cut is exact).
    const size_t count = line.size();
    std::array<TrackLayout::Span, 2> spans;
    for (size_t i = 0; i < count; i += BARRIER_STRETCH_STEPS) {
        const size_t next = std::min(i + BARRIER_STRETCH_STEPS, count);
        const TrackLayout::Sample& a = line[i];
        const TrackLayout::Sample& b = line[next % count];
        const float da = a.Distance;
        // The closing stretch ends at sample 0, whose own distance restarts with the lap, so the
        // full length is used to keep `db` above `da`.
        const float db = next == count ? layout.Length : b.Distance;
        auto at = [&](float d) { return a.Position + (b.Position - a.Position) * ((d - da) / (db - da)); };
        // For a stretch from 10 to 12, an opening from 11 to 30 leaves the part 10 to 11, and
        // `at(11)` lies halfway between the two samples. A stretch wholly inside the opening
        // yields no parts.
        const int parts = layout.LeftBarrierSpans(da, db, spans);
        for (int k = 0; k < parts; ++k) {
            // Slivers this short would give triangles with almost no area.
            if (spans[k].To - spans[k].From < 1e-4f) {
                continue;
            }
            const int first = static_cast<int>(mesh.Vertices.size());
            addSection(at(spans[k].From), a.Heading);
            // A part that reaches the end takes the next sample's heading, so its last section
            // matches the first section of the following stretch. A cut end keeps the heading of
            // `a`.
            addSection(at(spans[k].To), spans[k].To >= db ? b.Heading : a.Heading);
            addStretch(first, first + 4);
        }
    }
    return mesh;
}

TrackMeshBuilder::Mesh TrackMeshBuilder::Wall(const TrackLayout& layout,
                                              const std::vector<engine::Vector3>& line, float height,
                                              float thickness) {
    Mesh mesh;
    const float bottom = layout.GroundHeight - BARRIER_FOOT;
    const float top = layout.GroundHeight + height;
    const float half = thickness * 0.5f;
    // Written as `i + 1 < size` because `size() - 1` would wrap round on an empty line; with fewer
    // than two points the mesh stays empty.
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        engine::Vector3 along = line[i + 1] - line[i];
        along.y = 0.0f;
        const float length = std::sqrt(along.x * along.x + along.z * along.z);
        // Repeated points have no direction, and the division below would be by about zero.
        if (length < 1e-4f) {
            continue;
        }
        along = along * (1.0f / length);
        const engine::Vector3 side{along.z, 0.0f, -along.x};
        // At a thickness of 0.4, a 5 m segment becomes a box 5.4 m long.
        const engine::Vector3 p = line[i] - along * half;
        const engine::Vector3 q = line[i + 1] + along * half;
        const int first = static_cast<int>(mesh.Vertices.size());
        for (const engine::Vector3& end : {p, q}) {
            for (const float s : {-half, half}) {
                const engine::Vector3 c = end + side * s;
                mesh.Vertices.push_back({c.x, bottom, c.z});
                mesh.Vertices.push_back({c.x, top, c.z});
            }
        }
        // Vertices: p-left (0 bottom, 1 top), p-right (2, 3), q-left (4, 5), q-right (6, 7).
        AddQuad(mesh.Triangles, first + 0, first + 1, first + 5, first + 4);  // left face
        AddQuad(mesh.Triangles, first + 2, first + 6, first + 7, first + 3);  // right face
        AddQuad(mesh.Triangles, first + 1, first + 3, first + 7, first + 5);  // top
        AddQuad(mesh.Triangles, first + 0, first + 2, first + 3, first + 1);  // back end
        AddQuad(mesh.Triangles, first + 4, first + 5, first + 7, first + 6);  // front end
    }
    return mesh;
}

TrackMeshBuilder::Mesh TrackMeshBuilder::Ground(const TrackLayout& layout, float margin) {
    Mesh mesh;
    const float x0 = layout.BoundsMin.x - margin;
    const float z0 = layout.BoundsMin.z - margin;
    const float sizeX = layout.BoundsMax.x + margin - x0;
    const float sizeZ = layout.BoundsMax.z + margin - z0;
    // Rounding up keeps cells within GROUND_CELL: 260 m gives 11 cells of about 23.6 m. The
    // minimum of one also avoids a division by zero below.
    const int cellsX = std::max(1, static_cast<int>(std::ceil(sizeX / GROUND_CELL)));
    const int cellsZ = std::max(1, static_cast<int>(std::ceil(sizeZ / GROUND_CELL)));
    mesh.Vertices.reserve(static_cast<size_t>((cellsX + 1) * (cellsZ + 1)));
    for (int j = 0; j <= cellsZ; ++j) {
        for (int i = 0; i <= cellsX; ++i) {
            mesh.Vertices.push_back({x0 + sizeX * i / cellsX, layout.GroundHeight, z0 + sizeZ * j / cellsZ});
        }
    }
    const int row = cellsX + 1;
    mesh.Triangles.reserve(static_cast<size_t>(cellsX * cellsZ * 6));
    for (int j = 0; j < cellsZ; ++j) {
        for (int i = 0; i < cellsX; ++i) {
            // The cell's corner with the lowest x and z; adding `row` moves one cell along z. With
            // 11 cells in x, cell (2, 1) starts at vertex 14.
            const int a = j * row + i;
            // Counter-clockwise seen from above: the face points up.
            AddQuad(mesh.Triangles, a, a + row, a + row + 1, a + 1);
        }
    }
    return mesh;
}

std::vector<TrackMeshBuilder::Mesh> TrackMeshBuilder::Pieces(const Mesh& mesh, size_t trianglesPerPiece,
                                                             size_t overlap) {
    std::vector<Mesh> pieces;
    const size_t indices = mesh.Triangles.size();
    // At least one triangle per piece, or the loop below would never advance.
    const size_t perPiece = std::max<size_t>(1, trianglesPerPiece) * 3;
    std::vector<int> remap(mesh.Vertices.size(), -1);
    for (size_t first = 0; first < indices; first += perPiece) {
        // Capped at the whole mesh, so a small one is not repeated within its piece. For 3618
        // indices in runs of 144 with an overlap of 6 triangles, the last piece starts at 3600 and
        // takes 18 + 18, wrapping to the first 18.
        const size_t count = std::min(indices, std::min(perPiece, indices - first) + overlap * 3);
        Mesh& piece = pieces.emplace_back();
        for (size_t k = 0; k < count; ++k) {
            const size_t vertex = static_cast<size_t>(mesh.Triangles[(first + k) % indices]);
            if (remap[vertex] < 0) {
                remap[vertex] = static_cast<int>(piece.Vertices.size());
                piece.Vertices.push_back(mesh.Vertices[vertex]);
            }
            piece.Triangles.push_back(remap[vertex]);
        }
        for (size_t k = 0; k < count; ++k) {
            // Resets just the entries this piece used, so the next piece numbers its vertices from
            // 0 without refilling the whole table.
            remap[static_cast<size_t>(mesh.Triangles[(first + k) % indices])] = -1;
        }
    }
    return pieces;
}

}  // namespace zrv
