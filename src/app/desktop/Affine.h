#pragma once

#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}

namespace app {

// A rotation, scale and offset as a 3 x 3 matrix and a translation: a transform's world pose taken once, so
// a model's vertices are placed without walking the object chain for each.
struct Affine {
    float M[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // columns: where x, y and z go
    engine::Vector3 T{};

    static Affine Of(const engine::Transform& transform);
    static Affine Translation(const engine::Vector3& offset);
    // About the vertical axis by `degrees` (0 looks along +z, 90 along +x), then moved to `offset`.
    static Affine Heading(float degrees, const engine::Vector3& offset);
    engine::Vector3 Point(const engine::Vector3& p) const;
    engine::Vector3 Direction(const engine::Vector3& d) const;
    // This pose after `local` (local's frame inside this one).
    Affine Then(const Affine& local) const;
};

}  // namespace app
