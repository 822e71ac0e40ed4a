#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/math/Vector3.h"
#include "engine/reactive/CallbackList.h"
#include "engine/scene/Component.h"

class btCollisionShape;
class btCollisionObject;
class btConvexShape;
class btTransform;

namespace engine {

class BoxCollider;
class PhysicsWorld;
class Rigidbody;

// Base of every collider: a shape on its object, placed at Center (object space). A collider under a
// Rigidbody (on its object or a descendant) moves with that body; otherwise it is static. A trigger is a
// ghost volume: it never pushes anything, reports every collider that enters it and is invisible to
// queries. The collision filter bit is the layer of the collider's object; layer and enabled state take
// effect at once. Scale is read when the collider enters the world (enable, shape change).
class Collider : public Component {
  public:
    ~Collider() override;

    [[nodiscard]] bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool isTrigger);
    const Vector3& Center() const { return _center; }
    void SetCenter(const Vector3& center);

    int Layer() const;
    const std::string& Tag() const;
    [[nodiscard]] bool CompareTag(const std::string& tag) const;
    // The body this collider moves with, if any.
    Rigidbody* AttachedRigidbody() const { return _body; }
    // In the physics world: enabled, object active, registered.
    [[nodiscard]] bool IsInWorld() const { return _isInWorld; }

    // For a trigger: called after the physics step, once per collider that starts touching it (after the
    // components' OnTriggerEnter hooks). Listeners may change the world; they run on the main thread.
    Subscription AddTriggerEnterListener(std::function<void(Collider& other)> listener) {
        return _triggerEntered.Add(std::move(listener));
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnLayerChanged() override;

    // The shape in object space scaled by `scale`, centred on the collider's own origin (Center not
    // applied), or nullptr when the data make no shape (logged). Owned by the caller.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const = 0;
    // A convex shape whose geometry is already moved by `placement` (Center and the body's centre of
    // mass folded in), or nullptr when the shape is not convex.
    virtual std::unique_ptr<btConvexShape> CreatePlacedConvexShape(const Vector3& scale,
                                                                   const btTransform& placement) const = 0;
    // Only static colliders may have this shape (triangle meshes).
    [[nodiscard]] virtual bool IsStaticOnly() const { return false; }
    // This collider as a box, or null.
    virtual const BoxCollider* AsBox() const { return nullptr; }

  protected:
    Collider();
    // A subclass changed its shape: rebuild it in the world.
    void OnShapeChanged();

  private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    void Reregister();

    bool _isTrigger = false;
    Vector3 _center{};
    CallbackList<Collider&> _triggerEntered;

    // Owned by the physics world.
    PhysicsWorld* _world = nullptr;
    Rigidbody* _body = nullptr;
    bool _isInWorld = false;
    std::unique_ptr<btCollisionShape> _shape;    // static and trigger colliders
    std::unique_ptr<btCollisionObject> _object;  // static collision object or ghost
    uint32_t _poseVersion = 0;                   // transform chain version last mirrored
    // The order colliders were made in: contacts are listed and reported in it, so that a seeded run
    // does not depend on where the colliders happen to lie in memory.
    uint64_t _serial = 0;
};

}  // namespace engine
