/*
 * Builds solid shapes as a flat list of coloured triangles. The shape methods all end in Triangle,
 * which moves the corners through _frame, works out one normal and appends three vertices to
 * _vertices. Corner order decides which way a normal points, so the shapes list their corners
 * counter-clockwise seen from outside. No vertex is shared between triangles, which gives flat
 * faces with hard edges.
 */
#include "app/desktop/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

constexpr float TWO_PI = 6.2831853f;

}  // namespace

void MeshBuilder::Triangle(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c,
                           uint32_t color) {
    const engine::Vector3 wa = _frame.Point(a);
    const engine::Vector3 wb = _frame.Point(b);
    const engine::Vector3 wc = _frame.Point(c);
    // Taken from the transformed points, so it needs no transform of its own. For the top of a box
    // of size 2 with no transform, (0, 0, 2) x (2, 0, 2) = (0, 4, 0), which points up.
    const engine::Vector3 normal = engine::Vector3::Cross(wb - wa, wc - wa).Normalized();
    for (const engine::Vector3* p : {&wa, &wb, &wc}) {
        _vertices.push_back(WorldVertex{{p->x, p->y, p->z}, {normal.x, normal.y, normal.z}, color});
    }
}

void MeshBuilder::Quad(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c,
                       const engine::Vector3& d, uint32_t color) {
    // Split along a-c: the corners must go round the edge in order, and each half gets its own
    // normal, so a bent quad shows a crease.
    Triangle(a, b, c, color);
    Triangle(a, c, d, color);
}

// A top of 0 means the top face takes color as well.
void MeshBuilder::Box(const engine::Vector3& center, const engine::Vector3& size, uint32_t color,
                      uint32_t top) {
    const engine::Vector3 h = size * 0.5f;
    auto p = [&](float sx, float sy, float sz) {
        return engine::Vector3(center.x + sx * h.x, center.y + sy * h.y, center.z + sz * h.z);
    };
    // Counter-clockwise seen from outside, so the normals point out.
    Quad(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), top != 0 ? top : color);  // top
    Quad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), color);               // bottom
    Quad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), color);                   // front (+z)
    Quad(p(1, -1, -1), p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), color);               // back
    Quad(p(1, -1, 1), p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), color);                   // right (+x)
    Quad(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), color);               // left
}

// Stretches a closed outline along x. zy holds count pairs, z first, and needs at least one. The
// points must run along the bottom towards +z, up the front and back over the top; the other way
// round turns the normals inward.
void MeshBuilder::Profile(const float* zy, int count, float centerX, float bottomHalf, float topHalf,
                          uint32_t side, uint32_t caps) {
    float low = zy[1];
    float high = zy[1];
    for (int i = 1; i < count; ++i) {
        low = std::min(low, zy[i * 2 + 1]);
        high = std::max(high, zy[i * 2 + 1]);
    }
    auto half = [&](float y) {
        // With y from 0.2 to 1.2, bottomHalf 0.9 and topHalf 0.7, a point at y = 0.7 has t = 0.5
        // and a half width of 0.8. A flat outline keeps bottomHalf.
        const float t = high > low ? (y - low) / (high - low) : 0.0f;
        return bottomHalf + (topHalf - bottomHalf) * t;
    };
    auto right = [&](int i) {
        // The remainder takes index count back to point 0 and so closes the outline.
        const float z = zy[(i % count) * 2];
        const float y = zy[(i % count) * 2 + 1];
        return engine::Vector3(centerX + half(y), y, z);
    };
    auto left = [&](int i) {
        const float z = zy[(i % count) * 2];
        const float y = zy[(i % count) * 2 + 1];
        return engine::Vector3(centerX - half(y), y, z);
    };
    for (int i = 0; i < count; ++i) {
        // The band between two profile points, going round.
        Quad(left(i), right(i), right(i + 1), left(i + 1), side);
    }
    // Each cap is a fan from point 0, so the outline must be convex, or at least fully visible
    // from that point.
    for (int i = 1; i + 1 < count; ++i) {
        Triangle(right(0), right(i + 1), right(i), caps);
        Triangle(left(0), left(i), left(i + 1), caps);
    }
}

// The axis runs along x. Each segment adds two side triangles and one per cap, so 8 segments give
// 32 triangles.
void MeshBuilder::Cylinder(const engine::Vector3& center, float radius, float halfLength, int segments,
                           uint32_t side, uint32_t caps) {
    for (int i = 0; i < segments; ++i) {
        const float a0 = TWO_PI * static_cast<float>(i) / static_cast<float>(segments);
        // Computed the same way as the next segment's a0, so neighbouring edges meet exactly.
        const float a1 = TWO_PI * static_cast<float>(i + 1) / static_cast<float>(segments);
        const engine::Vector3 r0(0.0f, std::cos(a0) * radius, std::sin(a0) * radius);
        const engine::Vector3 r1(0.0f, std::cos(a1) * radius, std::sin(a1) * radius);
        const engine::Vector3 l(-halfLength, 0.0f, 0.0f);
        const engine::Vector3 r(halfLength, 0.0f, 0.0f);
        Quad(center + l + r0, center + l + r1, center + r + r1, center + r + r0, side);
        Triangle(center + r, center + r + r0, center + r + r1, caps);
        Triangle(center + l, center + l + r1, center + l + r0, caps);
    }
}

// Stands on base and rises along y, with the underside left open. A topRadius of 0 or less makes a
// cone: one triangle per segment and no top face.
void MeshBuilder::Column(const engine::Vector3& base, float radius, float topRadius, float height,
                         int segments, uint32_t color) {
    const engine::Vector3 up(0.0f, height, 0.0f);
    for (int i = 0; i < segments; ++i) {
        const float a0 = TWO_PI * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = TWO_PI * static_cast<float>(i + 1) / static_cast<float>(segments);
        const engine::Vector3 d0(std::cos(a0), 0.0f, std::sin(a0));
        const engine::Vector3 d1(std::cos(a1), 0.0f, std::sin(a1));
        if (topRadius > 0.0f) {
            Quad(base + d0 * radius, base + up + d0 * topRadius, base + up + d1 * topRadius,
                 base + d1 * radius, color);
            Triangle(base + up, base + up + d1 * topRadius, base + up + d0 * topRadius, color);
        } else {
            Triangle(base + d0 * radius, base + up, base + d1 * radius, color);
        }
    }
}

void MeshBuilder::Rock(const engine::Vector3& center, const engine::Vector3& size, uint32_t seed,
                       uint32_t color) {
    // Steps a generator held in the method's own copy of seed and takes 16 of its bits as 0 to 1,
    // so jitter(0.4) lies between 0.8 and 1.2.
    auto jitter = [&seed](float amount) {
        seed = seed * 1664525u + 1013904223u;
        return 1.0f + amount * (static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f - 0.5f);
    };
    const engine::Vector3 h = size * 0.5f;
    // Six corners of an octahedron and eight between them, pushed about so no two rocks match.
    engine::Vector3 top = center + engine::Vector3(0.0f, h.y * jitter(0.4f), 0.0f);
    engine::Vector3 bottom = center + engine::Vector3(0.0f, -h.y * 0.3f, 0.0f);
    engine::Vector3 ring[8];
    for (int i = 0; i < 8; ++i) {
        const float a = TWO_PI * static_cast<float>(i) / 8.0f;
        // Even corners sit low and odd ones high: after the 0.2 drop they lie at -0.095 to -0.005
        // and at 0.115 to 0.385 of h.y, between the bottom at -0.3 and the top at 0.8 or more.
        const float lift = (i % 2 == 0 ? 0.15f : 0.45f) * h.y * jitter(0.6f);
        ring[i] = center + engine::Vector3(std::cos(a) * h.x * jitter(0.5f), lift - h.y * 0.2f,
                                           std::sin(a) * h.z * jitter(0.5f));
    }
    for (int i = 0; i < 8; ++i) {
        // The two fans go round in opposite directions so that both face outward.
        Triangle(top, ring[(i + 1) % 8], ring[i], color);
        Triangle(bottom, ring[i], ring[(i + 1) % 8], color);
    }
}

}  // namespace app
