#pragma once

#include <vector>

#include "app/desktop/Affine.h"
#include "app/desktop/WorldVertex.h"
#include "engine/math/Vector3.h"

namespace app {

// Appends flat-shaded primitives, placed through the current frame, to a vertex list (triangles, three
// vertices each). The list's memory is kept by its owner, so rebuilding every frame allocates nothing once it
// has grown.
class MeshBuilder {
  public:
    explicit MeshBuilder(std::vector<WorldVertex>& vertices) : _vertices(vertices) {}

    void SetFrame(const Affine& frame) { _frame = frame; }
    const Affine& Frame() const { return _frame; }

    void Triangle(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c,
                  uint32_t color);
    // a, b, c, d in order round the face.
    void Quad(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c,
              const engine::Vector3& d, uint32_t color);
    // An axis-aligned box of the frame; `top` colours the upper face when given.
    void Box(const engine::Vector3& center, const engine::Vector3& size, uint32_t color, uint32_t top = 0);
    // A side profile (z, y pairs, convex, counter-clockwise seen from +x) extruded across x: half width
    // `bottomHalf` at the profile's lowest y, `topHalf` at its highest (a cabin that narrows upwards).
    void Profile(const float* zy, int count, float centerX, float bottomHalf, float topHalf, uint32_t side,
                 uint32_t caps);
    // A cylinder along the frame's x axis.
    void Cylinder(const engine::Vector3& center, float radius, float halfLength, int segments, uint32_t side,
                  uint32_t caps);
    // A cylinder standing on the frame's y axis from `base` up by `height`, narrowing to `topRadius` (a cone
    // at 0).
    void Column(const engine::Vector3& base, float radius, float topRadius, float height, int segments,
                uint32_t color);
    // A lumpy rock around `center`: an octahedron with its corners pushed out by `seed`.
    void Rock(const engine::Vector3& center, const engine::Vector3& size, uint32_t seed, uint32_t color);

  private:
    std::vector<WorldVertex>& _vertices;
    Affine _frame;
};

}  // namespace app
