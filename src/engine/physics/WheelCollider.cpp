/*
 * Enters and leaves the scene's physics world as the component is enabled and disabled.
 */
#include "engine/physics/WheelCollider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

WheelCollider::~WheelCollider() {
    // The body lists its wheels by raw pointer, so an attached wheel leaves first.
    if (_body != nullptr) {
        _body->Detach(*this);
    }
}

void WheelCollider::OnEnable() {
    PhysicsWorld::Of(GetScene()).AddWheel(*this);
}

void WheelCollider::OnDisable() {
    PhysicsWorld::Of(GetScene()).RemoveWheel(*this);
}

}  // namespace engine
