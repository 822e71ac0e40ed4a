#include "engine/physics/Rigidbody.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/GroundRaycaster.h"
#include "engine/physics/OrientedBox.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {
constexpr float MIN_MASS = 0.001f;
constexpr float FALLBACK_RADIUS = 0.5f;
// How far below the body a collider is placed through its local poses; deeper ones go by the world's.
constexpr size_t MAX_PLACEMENT_DEPTH = 8;

float ValidMass(float mass) {
    // The negated comparison also catches NaN, which `mass < MIN_MASS` would let through. Zero
    // must not reach Bullet either, since it treats a body of zero mass as static.
    if (!(mass >= MIN_MASS)) {
        Log::Error("Rigid body mass {0} is not positive; using {1} kg", mass, MIN_MASS);
        return MIN_MASS;
    }
    return mass;
}
}  // namespace

// The body needs a shape and inertia before any collider is attached, so it starts with the
// fallback sphere, whose inertia is 0.4 * mass * 0.5², or 100 per axis at 1000 kg. It is given no
// motion state.
Rigidbody::Rigidbody(float mass)
    : _mass(ValidMass(mass)),
      _wheelGroundMask(Layers::DEFAULT_QUERY_LAYERS),
      _fallbackShape(std::make_unique<btSphereShape>(FALLBACK_RADIUS)) {
    btVector3 inertia;
    _fallbackShape->calculateLocalInertia(_mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(_mass, nullptr, _fallbackShape.get(), inertia);
    _body = std::make_unique<btRigidBody>(info);
    _body->setUserPointer(this);
    // The index tells which type the user pointer has to be cast back to.
    _body->setUserIndex(PhysicsWorld::KIND_BODY);
}

Rigidbody::~Rigidbody() {
    if (_world != nullptr) {
        _world->RemoveBody(*this);
    }
}

// The new mass reaches Bullet in Rebuild, because the inertia has to be computed again with it.
void Rigidbody::SetMass(float mass) {
    _mass = ValidMass(mass);
    MarkShapeDirty();
}

Vector3 Rigidbody::Velocity() const {
    return bullet::FromBt(_body->getLinearVelocity());
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    _body->setLinearVelocity(bullet::ToBt(velocity));
    // A sleeping body is not integrated, so it has to be woken for the new velocity to show.
    _body->activate(true);
}

Vector3 Rigidbody::AngularVelocity() const {
    return bullet::FromBt(_body->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const Vector3& radiansPerSecond) {
    _body->setAngularVelocity(bullet::ToBt(radiansPerSecond));
    _body->activate(true);
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    if (_centerOfMass == local) {
        return;
    }
    _centerOfMass = local;
    MarkShapeDirty();
}

// Uses the object's transform, not the Bullet pose, and ignores scale: at (0, 1, 0) without
// rotation, a local centre of (0, -0.5, 0) gives (0, 0.5, 0).
Vector3 Rigidbody::WorldCenterOfMass() const {
    const Transform& t = GetGameObject().GetTransform();
    return t.Position() + t.Rotation() * _centerOfMass;
}

// Forces add up in Bullet until the step consumes them, so a lasting push must be applied again
// for every step.
void Rigidbody::AddForce(const Vector3& force) {
    _body->applyCentralForce(bullet::ToBt(force));
    _body->activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque) {
    _body->applyTorque(bullet::ToBt(torque));
    _body->activate(true);
}

// Damping is the share of velocity lost per second: 0.1 leaves about 90% after one second,
// whatever the step length.
void Rigidbody::SetDamping(float linear, float angular) {
    _body->setDamping(std::clamp(linear, 0.0f, 1.0f), std::clamp(angular, 0.0f, 1.0f));
}

void Rigidbody::SetWheelGroundMask(uint32_t mask) {
    _wheelGroundMask = mask;
    // Without a raycaster the mask just waits in the field; RebuildVehicle passes it on.
    if (_raycaster) {
        _raycaster->SetGroundMask(mask);
    }
}

void Rigidbody::OnEnable() {
    _world = &PhysicsWorld::Of(GetScene());
    _world->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (_world != nullptr) {
        _world->RemoveBody(*this);
    }
}

void Rigidbody::Attach(Collider& collider) {
    collider._body = this;
    _colliders.push_back(&collider);
    MarkShapeDirty();
}

void Rigidbody::Detach(Collider& collider) {
    std::erase(_colliders, &collider);
    collider._body = nullptr;
    MarkShapeDirty();
}

void Rigidbody::Attach(WheelCollider& wheel) {
    wheel._body = this;
    _wheels.push_back(&wheel);
    MarkShapeDirty();
}

void Rigidbody::Detach(WheelCollider& wheel) {
    std::erase(_wheels, &wheel);
    wheel._body = nullptr;
    // The index is a slot in the Bullet vehicle, which this wheel no longer has.
    wheel._index = -1;
    wheel._isGrounded = false;
    MarkShapeDirty();
}

void Rigidbody::MarkShapeDirty() {
    if (_world != nullptr && _isInWorld) {
        _world->MarkDirty(*this);
    }
}

// Union of the layers of the attached colliders; 0 when there are none.
uint32_t Rigidbody::FilterGroup() const {
    uint32_t group = 0;
    for (const Collider* c : _colliders) {
        group |= Layers::MaskOf(c->Layer());
    }
    return group;
}

void Rigidbody::Rebuild() {
    _shape.reset();
    _childShapes.clear();
    const Transform& own = GetGameObject().GetTransform();
    const Quaternion inverseRotation = own.Rotation().Inverse();
    const Vector3 origin = own.Position();
    // Collider space -> the body's centre-of-mass frame. A collider on the body or below it is placed by its
    // local poses down from the body, so that one not turned against the body (a car's box) comes out
    // exactly square to it, whichever way the body faces when its shape is built: carried through the
    // world poses, the rotations' rounding tilted it by a hair, and ray queries then had to take the box
    // for a general hull.
    auto placementOf = [&](const Collider& c) {
        const GameObject* chain[MAX_PLACEMENT_DEPTH];
        size_t depth = 0;
        const GameObject* node = &c.GetGameObject();
        while (node != nullptr && node != &GetGameObject() && depth < MAX_PLACEMENT_DEPTH) {
            chain[depth++] = node;
            node = node->Parent();
        }
        if (node == &GetGameObject()) {
            Quaternion rotation = Quaternion::Identity();
            Vector3 position = Vector3::Zero();
            Vector3 scale = own.LossyScale();
            for (size_t i = depth; i-- > 0;) {
                const Transform& t = chain[i]->GetTransform();
                position = position + rotation * Vector3::Scale(t.LocalPosition(), scale);
                rotation = rotation * t.LocalRotation();
                scale = Vector3::Scale(scale, t.LocalScale());
            }
            const Vector3 center = rotation * Vector3::Scale(c.Center(), scale);
            return bullet::ToBt(position + center - _centerOfMass, rotation.Normalized());
        }
        const Transform& t = c.GetGameObject().GetTransform();
        const Quaternion rotation = (inverseRotation * t.Rotation()).Normalized();
        const Vector3 center = t.Rotation() * Vector3::Scale(c.Center(), t.LossyScale());
        const Vector3 position = inverseRotation * (t.Position() + center - origin) - _centerOfMass;
        return bullet::ToBt(position, rotation);
    };

    // Continuous collision: a body is swept (a sphere of a quarter of its smallest size from its centre)
    // only in a step that could carry its centre through something, even a sheet of ground; the discrete
    // contacts hold it in any other step, and a sweep meets something only once the body is that deep in
    // it. No motion under half the body's smallest size can; for a box, PhysicsWorld also weighs each
    // step's motion against the box's own sizes (`_sweepHalf`), so a car running along its length is not
    // swept at all.
    float ccdRadius = 0.0f;
    float ccdThreshold = 0.0f;
    _sweepHalf = Vector3::Zero();
    if (_colliders.size() == 1) {
        // One convex collider: a shape built around the centre of mass keeps continuous collision
        // detection, which Bullet does not run for compound shapes.
        const Collider& c = *_colliders.front();
        _shape = c.CreatePlacedConvexShape(c.GetGameObject().GetTransform().LossyScale(), placementOf(c));
        if (_shape) {
            btVector3 min;
            btVector3 max;
            _shape->getAabb(btTransform::getIdentity(), min, max);
            const btVector3 size = max - min;
            const float smallest = std::min({size.x(), size.y(), size.z()});
            ccdRadius = 0.25f * smallest;
            ccdThreshold = 0.5f * smallest;
            OrientedBox box;
            _sweepHalf = OrientedBox::OfHull(*_shape, btTransform::getIdentity(), box)
                             ? bullet::FromBt(box.Half)
                             : Vector3::Zero();
        }
    } else if (_colliders.size() > 1) {
        auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(_colliders.size()));
        for (const Collider* c : _colliders) {
            auto child = c->CreateShape(c->GetGameObject().GetTransform().LossyScale());
            if (child) {
                compound->addChildShape(placementOf(*c), child.get());
                _childShapes.push_back(std::move(child));
            }
        }
        _shape = std::move(compound);
    }

    btCollisionShape* shape = _shape ? _shape.get() : _fallbackShape.get();
    btVector3 inertia(0, 0, 0);
    if (_shape) {
        shape->calculateLocalInertia(_mass, inertia);
        _inertia = bullet::FromBt(inertia);
        _hasInertia = true;
    } else if (_hasInertia) {
        // Every collider is off: keep the inertia they gave, so the body turns as before.
        inertia = bullet::ToBt(_inertia);
    } else {
        shape->calculateLocalInertia(_mass, inertia);
    }
    _body->setCollisionShape(shape);
    _body->setMassProps(_mass, inertia);
    _body->updateInertiaTensor();
    _sweepThreshold = ccdThreshold;
    _body->setCcdMotionThreshold(ccdThreshold);
    _body->setCcdSweptSphereRadius(ccdRadius);
    RebuildVehicle();
}

void Rigidbody::RebuildVehicle() {
    _vehicle.reset();
    if (_wheels.empty() || _world == nullptr) {
        _body->forceActivationState(ACTIVE_TAG);
        return;
    }
    if (!_raycaster) {
        _raycaster = std::make_unique<GroundRaycaster>(_world->BulletWorld(), *_body, _wheelGroundMask,
                                                       _world->LayoutVersion());
    }
    _raycaster->SetGroundMask(_wheelGroundMask);
    btRaycastVehicle::btVehicleTuning tuning;
    _vehicle = std::make_unique<btRaycastVehicle>(tuning, _body.get(), _raycaster.get());
    _vehicle->setCoordinateSystem(0, 1, 2);
    const Transform& own = GetGameObject().GetTransform();
    const Quaternion inverseRotation = own.Rotation().Inverse();
    for (size_t i = 0; i < _wheels.size(); ++i) {
        WheelCollider& wheel = *_wheels[i];
        const WheelSettings& s = wheel.Settings();
        const Vector3 mount =
            inverseRotation * (wheel.GetGameObject().GetTransform().Position() - own.Position()) -
            _centerOfMass;
        btWheelInfo& info = _vehicle->addWheel(bullet::ToBt(mount), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                               s.SuspensionRestLength, s.Radius, tuning, i < 2);
        info.m_suspensionStiffness = s.SuspensionStiffness;
        info.m_wheelsDampingCompression = s.DampingCompression;
        info.m_wheelsDampingRelaxation = s.DampingRelaxation;
        info.m_maxSuspensionTravelCm = s.MaxSuspensionTravel * 100.0f;
        info.m_maxSuspensionForce = s.MaxSuspensionForce;
        info.m_frictionSlip = s.FrictionSlip;
        info.m_rollInfluence = s.RollInfluence;
        wheel._index = static_cast<int>(i);
    }
    // Wheel inputs are written every step: the body must never fall asleep under them.
    _body->setActivationState(DISABLE_DEACTIVATION);
}

}  // namespace engine
