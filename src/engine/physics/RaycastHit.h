#pragma once

#include "engine/math/Vector3.h"

namespace engine {

class Collider;

// The closest hit of a ray query.
struct RaycastHit {
    Vector3 Point{};
    Vector3 Normal{};
    float Distance = 0.0f;
    Collider* HitCollider = nullptr;
};

}  // namespace engine
