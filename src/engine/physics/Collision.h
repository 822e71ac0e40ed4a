#pragma once

#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;

// A new contact between two colliders, as seen from one of them (OnCollisionEnter).
struct Collision {
    Collider* ThisCollider = nullptr;
    Collider* OtherCollider = nullptr;
    // The other side's body; nullptr when it is static.
    Rigidbody* OtherRigidbody = nullptr;
    // A contact point, and the contact normal pointing from the other collider towards this one.
    Vector3 Point{};
    Vector3 Normal{};
    // This side's velocity minus the other's, before the step in which the contact started.
    Vector3 RelativeVelocity{};
};

}  // namespace engine
