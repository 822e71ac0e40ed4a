/*
 * Decides from above whether a segment can touch a small mesh. Build flattens each triangle onto x
 * and z, widens its bounds and its span along each side's normal by a common slack, and bounds
 * runs of triangles together. MayMeet drops whole runs first, then single triangles by bounds,
 * then by side normals, and stops at the first triangle it cannot rule out. Errors may go one way
 * only: a needless yes costs a walk of the tree, a wrong no would lose a hit.
 */
#include "engine/physics/MeshFootprint.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <LinearMath/btScalar.h>
#include <LinearMath/btVector3.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/LevelCover.h"

namespace engine {

std::unique_ptr<MeshFootprint> MeshFootprint::Build(std::span<const float> vertices,
                                                    std::span<const int> indices) {
    const size_t triangles = indices.size() / 3;
    const size_t vertexCount = vertices.size() / 3;
    if (triangles == 0 || triangles > MAX_TRIANGLES || indices.size() % 3 != 0) {
        return nullptr;
    }
    // The loops below read vertices through these indices without a check of their own.
    for (int index : indices) {
        if (index < 0 || static_cast<size_t>(index) >= vertexCount) {
            return nullptr;
        }
    }
    // Every point a triangle's hits may reach is kept in.
    float largest = 0.0f;
    float reach = 0.0f;
    for (size_t t = 0; t < triangles; ++t) {
        for (size_t k = 0; k < 3; ++k) {
            const size_t p = static_cast<size_t>(indices[t * 3 + k]) * 3;
            const size_t q = static_cast<size_t>(indices[t * 3 + (k + 1) % 3]) * 3;
            // Heights count although the shadow drops them: the tolerance grows with the
            // triangle's full size, so a tall wall with a thin shadow still needs the wide slack.
            largest = std::max({largest, std::fabs(vertices[q] - vertices[p]),
                                std::fabs(vertices[q + 1] - vertices[p + 1]),
                                std::fabs(vertices[q + 2] - vertices[p + 2])});
            reach = std::max(
                {reach, std::fabs(vertices[p]), std::fabs(vertices[p + 1]), std::fabs(vertices[p + 2])});
        }
    }
    // With a largest extent of 10 and coordinates up to 100 this is 0.01 + 0.001 + 0.00001 =
    // 0.01101, used for every triangle of the mesh.
    const float slack = LevelCover::TriangleTestSlack(largest, reach);
    std::unique_ptr<MeshFootprint> footprint(new MeshFootprint());
    footprint->_shadows.reserve(triangles);
    for (size_t t = 0; t < triangles; ++t) {
        std::array<double, 6> corners{};
        for (size_t k = 0; k < 3; ++k) {
            const size_t p = static_cast<size_t>(indices[t * 3 + k]) * 3;
            corners[k * 2] = vertices[p];
            corners[k * 2 + 1] = vertices[p + 2];
        }
        // Must start zeroed, since a side skipped below leaves its four numbers untouched.
        Shadow shadow{};
        shadow.MinX = static_cast<float>(std::min({corners[0], corners[2], corners[4]})) - slack;
        shadow.MaxX = static_cast<float>(std::max({corners[0], corners[2], corners[4]})) + slack;
        shadow.MinZ = static_cast<float>(std::min({corners[1], corners[3], corners[5]})) - slack;
        shadow.MaxZ = static_cast<float>(std::max({corners[1], corners[3], corners[5]})) + slack;
        for (size_t k = 0; k < 3; ++k) {
            const size_t next = (k + 1) % 3;
            // The side turned by a quarter: from (4, 0) to (0, 3) it gives (3, 4), which divided
            // by its length 5 is (0.6, 0.8). Its sign does not matter, as both ends of the span
            // are kept.
            double nx = corners[next * 2 + 1] - corners[k * 2 + 1];
            double nz = corners[k * 2] - corners[next * 2];
            const double length = std::sqrt(nx * nx + nz * nz);
            float* side = &shadow.Sides[k * 4];
            // An upright edge casts a shadow without length, and dividing by that would give no
            // usable direction. Leaving the side out can only let more rays through to Bullet. The
            // negated comparison skips a NaN length too.
            if (!(length > 1e-6 * (largest + 1e-3f))) {
                continue;  // zero normal: no test along it
            }
            nx /= length;
            nz /= length;
            double low = 1e300;
            double high = -1e300;
            // For corners (0, 0), (4, 0), (0, 3) and the normal (0.6, 0.8) the values are 0, 2.4
            // and 2.4, so the span is 0 to 2.4 before the slack.
            for (size_t c = 0; c < 3; ++c) {
                const double along = nx * corners[c * 2] + nz * corners[c * 2 + 1];
                low = std::min(low, along);
                high = std::max(high, along);
            }
            side[0] = static_cast<float>(nx);
            side[1] = static_cast<float>(nz);
            side[2] = static_cast<float>(low) - slack;
            side[3] = static_cast<float>(high) + slack;
        }
        footprint->_shadows.push_back(shadow);
    }
    // The last run may be short: 30 triangles give 0..12, 12..24 and 24..30, with End exclusive.
    for (size_t first = 0; first < triangles; first += GROUP_SIZE) {
        Group group{BT_LARGE_FLOAT,  -BT_LARGE_FLOAT, BT_LARGE_FLOAT,
                    -BT_LARGE_FLOAT, first,           std::min(first + GROUP_SIZE, triangles)};
        for (size_t t = group.First; t < group.End; ++t) {
            const Shadow& shadow = footprint->_shadows[t];
            group.MinX = std::min(group.MinX, shadow.MinX);
            group.MaxX = std::max(group.MaxX, shadow.MaxX);
            group.MinZ = std::min(group.MinZ, shadow.MinZ);
            group.MaxZ = std::max(group.MaxZ, shadow.MaxZ);
        }
        footprint->_groups.push_back(group);
    }
    return footprint;
}

const MeshFootprint* MeshFootprint::Of(const btCollisionShape& shape) {
    // The tag must be checked before the cast, because the same pointer leads to a LevelCover on
    // other shapes.
    return shape.getUserIndex() == SHAPE_TAG ? static_cast<const MeshFootprint*>(shape.getUserPointer())
                                             : nullptr;
}

bool MeshFootprint::MayMeet(const btVector3& from, const btVector3& to) const {
    const float ax = from.x();
    const float az = from.z();
    const float bx = to.x();
    const float bz = to.z();
    const float lowX = std::min(ax, bx);
    const float highX = std::max(ax, bx);
    const float lowZ = std::min(az, bz);
    const float highZ = std::max(az, bz);
    // The comparisons are strict, so bounds that merely touch count as meeting.
    auto isOutside = [&](float minX, float maxX, float minZ, float maxZ) {
        return highX < minX || lowX > maxX || highZ < minZ || lowZ > maxZ;
    };
    for (const Group& group : _groups) {
        if (isOutside(group.MinX, group.MaxX, group.MinZ, group.MaxZ)) {
            continue;
        }
        for (size_t t = group.First; t < group.End; ++t) {
            const Shadow& s = _shadows[t];
            if (isOutside(s.MinX, s.MaxX, s.MinZ, s.MaxZ)) {
                continue;
            }
            // The sides' normals: the shadow lies within its span along each; a segment wholly beyond it
            // cannot meet the triangle. (The segment's own normal is left out: the sides alone may only keep
            // a ray in that could be kept out.)
            bool isClear = false;
            for (size_t k = 0; k < 12 && !isClear; k += 4) {
                const float nx = s.Sides[k];
                const float nz = s.Sides[k + 1];
                if (nx == 0.0f && nz == 0.0f) {
                    continue;
                }
                // In the example span of 0 to 2.4, a segment from (3, 2) to (4, 1.5) gets past the
                // bounds but projects to 3.4 and 3.6, both above 2.4, so it is clear.
                const float a = nx * ax + nz * az;
                const float b = nx * bx + nz * bz;
                isClear = std::max(a, b) < s.Sides[k + 2] || std::min(a, b) > s.Sides[k + 3];
            }
            if (!isClear) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace engine
