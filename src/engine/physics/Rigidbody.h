#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

class btRigidBody;
class btCollisionShape;
class btRaycastVehicle;

namespace engine {

class Collider;
class GroundRaycaster;
class PhysicsWorld;
class WheelCollider;

// A dynamic rigid body on its object. Its shape is made of the enabled colliders on the object and its
// descendants (those not under a nearer body); its wheels are the enabled WheelColliders there, driven by
// a raycast vehicle. Units: kg, m/s, rad/s, N, N·m; directions in world space. While the object is
// inactive the body is out of the world; it comes back where it was, with the velocity it had.
// Game code that moves the object's transform teleports the body at the next physics step.
class Rigidbody : public Component {
  public:
    explicit Rigidbody(float mass = 1.0f);
    ~Rigidbody() override;

    float Mass() const { return _mass; }
    void SetMass(float mass);
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& velocity);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& radiansPerSecond);
    // Centre of mass in body space (the object's position and rotation, without scale).
    const Vector3& CenterOfMass() const { return _centerOfMass; }
    void SetCenterOfMass(const Vector3& local);
    Vector3 WorldCenterOfMass() const;
    // Continuous force at the centre of mass, and torque, acting during the next physics step.
    void AddForce(const Vector3& force);
    void AddTorque(const Vector3& torque);
    // Velocity damping per second, 0 to 1.
    void SetDamping(float linear, float angular);

    // The wheels in the order they joined the body.
    const std::vector<WheelCollider*>& Wheels() const { return _wheels; }
    // The colliders making up the shape (compound child order).
    const std::vector<Collider*>& Colliders() const { return _colliders; }
    // Wheel rays hit these layers only (never triggers, never this body). Default: all but
    // "Ignore Raycast", like a query without a mask.
    uint32_t WheelGroundMask() const { return _wheelGroundMask; }
    void SetWheelGroundMask(uint32_t mask);

    [[nodiscard]] bool IsInWorld() const { return _isInWorld; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    friend class Collider;
    friend class WheelCollider;

    void Attach(Collider& collider);
    void Detach(Collider& collider);
    void Attach(WheelCollider& wheel);
    void Detach(WheelCollider& wheel);
    void MarkShapeDirty();
    // Rebuilds shape, mass properties and the vehicle (out of the world).
    void Rebuild();
    void RebuildVehicle();
    uint32_t FilterGroup() const;

    float _mass;
    Vector3 _centerOfMass{};
    uint32_t _wheelGroundMask;
    std::unique_ptr<btRigidBody> _body;
    std::unique_ptr<btCollisionShape> _shape;
    std::vector<std::unique_ptr<btCollisionShape>> _childShapes;
    std::unique_ptr<btCollisionShape> _fallbackShape;
    std::vector<Collider*> _colliders;
    std::vector<WheelCollider*> _wheels;
    std::unique_ptr<GroundRaycaster> _raycaster;
    std::unique_ptr<btRaycastVehicle> _vehicle;
    Vector3 _inertia{};
    Vector3 _velocityBeforeStep{};
    // Continuous collision: the motion a step needs before the body is swept, and for a box hull its half
    // sizes in the body's frame (zero otherwise), against which PhysicsWorld weighs each step's motion.
    float _sweepThreshold = 0.0f;
    Vector3 _sweepHalf{};
    bool _hasInertia = false;

    PhysicsWorld* _world = nullptr;
    bool _isInWorld = false;   // registered with the world
    bool _isInBullet = false;  // its Bullet body is in the Bullet world
    bool _isDirty = false;
    uint32_t _poseVersion = 0;
};

}  // namespace engine
