/*
 * Generates the barrier walls and the ground grid of a track as indexed triangles, and cuts a mesh
 * into smaller ones. Barrier and Ground push vertices in a fixed pattern and then compute indices
 * from that pattern, so the two steps must change together. Pieces relies on triangle order:
 * Barrier emits six per sample along the lap, so a run of its triangles is a stretch of wall.
 */
#include "world/track/TrackMeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace zrv {
namespace {

// Splits the quad along a-c and keeps its winding: 0, 1, 5, 4 becomes 0 1 5 and 0 5 4.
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
    mesh.Vertices.reserve(line.size() * 4);
    for (const TrackLayout::Sample& s : line) {
        const engine::Vector3 out = TrackLayout::Right(s.Heading) * sign;
        const engine::Vector3 innerPoint = s.Position + out * inner;
        const engine::Vector3 outerPoint = s.Position + out * (inner + thickness);
        // Order per sample: inner bottom, inner top, outer top, outer bottom. The offsets 0 to 3
        // below depend on it.
        mesh.Vertices.push_back({innerPoint.x, bottom, innerPoint.z});
        mesh.Vertices.push_back({innerPoint.x, top, innerPoint.z});
        mesh.Vertices.push_back({outerPoint.x, top, outerPoint.z});
        mesh.Vertices.push_back({outerPoint.x, bottom, outerPoint.z});
    }
    const int count = static_cast<int>(line.size());
    mesh.Triangles.reserve(line.size() * 18);
    for (int i = 0; i < count; ++i) {
        const int a = i * 4;
        // Wraps to close the wall: with 100 samples, i = 99 joins the vertices from 396 to those
        // from 0.
        const int b = ((i + 1) % count) * 4;
        AddQuad(mesh.Triangles, a + 0, a + 1, b + 1, b + 0);  // inner face
        AddQuad(mesh.Triangles, a + 1, a + 2, b + 2, b + 1);  // top
        AddQuad(mesh.Triangles, a + 2, a + 3, b + 3, b + 2);  // outer face
    }
    return mesh;
}

TrackMeshBuilder::Mesh TrackMeshBuilder::Ground(const TrackLayout& layout, float margin) {
    Mesh mesh;
    const float x0 = layout.BoundsMin.x - margin;
    const float z0 = layout.BoundsMin.z - margin;
    const float sizeX = layout.BoundsMax.x + margin - x0;
    const float sizeZ = layout.BoundsMax.z + margin - z0;
    // An extent of 110 m gives five cells of 22 m. The minimum of one keeps cellsX from being a
    // zero divisor below.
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
            // With five cells a row has six vertices, so cell i = 2, j = 1 has a = 8 and corners
            // 8, 14, 15, 9.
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
    // A request for zero triangles counts as one, since first would otherwise never advance.
    const size_t perPiece = std::max<size_t>(1, trianglesPerPiece) * 3;
    std::vector<int> remap(mesh.Vertices.size(), -1);
    for (size_t first = 0; first < indices; first += perPiece) {
        // Capped at the whole mesh so that a piece does not go round twice. With 300 indices, 48
        // triangles a piece and an overlap of 6, the last piece starts at 288 and takes 12 + 18 =
        // 30, wrapping to the first six triangles.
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
        // Clears just the entries this piece set, so the next one starts from all -1 without
        // refilling the table.
        for (size_t k = 0; k < count; ++k) {
            remap[static_cast<size_t>(mesh.Triangles[(first + k) % indices])] = -1;
        }
    }
    return pieces;
}

}  // namespace zrv
