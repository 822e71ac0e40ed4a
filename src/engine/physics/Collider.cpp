/*
 * Keeps a collider's registration in its scene's physics world in step with its component state.
 * Enabling looks up the world and adds the collider, disabling removes it, and a new shape, centre
 * or trigger flag goes through Reregister. OnDisable leaves _world set, so the destructor can
 * still make the world forget a disabled collider.
 */
#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace engine {

Collider::Collider() {
    static uint64_t made = 0;
    _serial = ++made;
}

Collider::~Collider() {
    if (_world != nullptr) {
        _world->Forget(*this);
    }
}

void Collider::SetTrigger(bool isTrigger) {
    if (_isTrigger == isTrigger) {
        return;
    }
    _isTrigger = isTrigger;
    Reregister();
}

void Collider::SetCenter(const Vector3& center) {
    _center = center;
    Reregister();
}

void Collider::OnShapeChanged() {
    Reregister();
}

// Does nothing outside the world: the next OnEnable adds the collider with its current values.
void Collider::Reregister() {
    if (_world != nullptr && _isInWorld) {
        _world->RemoveCollider(*this);
        _world->AddCollider(*this);
    }
}

int Collider::Layer() const {
    return GetGameObject().Layer();
}

const std::string& Collider::Tag() const {
    return GetGameObject().Tag();
}

bool Collider::CompareTag(const std::string& tag) const {
    return GetGameObject().CompareTag(tag);
}

void Collider::OnEnable() {
    _world = &PhysicsWorld::Of(GetScene());
    _world->AddCollider(*this);
}

void Collider::OnDisable() {
    if (_world != nullptr) {
        _world->RemoveCollider(*this);
    }
}

void Collider::OnLayerChanged() {
    if (_world != nullptr && _isInWorld) {
        _world->RefreshCollider(*this);
    }
}

}  // namespace engine
