#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class Rigidbody;

// Suspension and tyre values of one wheel (a vehicle template sets them). Stiffness and damping are per
// unit of body mass, as the raycast vehicle takes them.
struct WheelSettings {
    float Radius = 0.35f;                 // m
    float SuspensionRestLength = 0.3f;    // m, from the mount down to the wheel centre
    float SuspensionStiffness = 20.0f;    // 1/s² per wheel
    float DampingCompression = 4.4f;      // 1/s
    float DampingRelaxation = 2.3f;       // 1/s
    float MaxSuspensionTravel = 0.5f;     // m
    float MaxSuspensionForce = 50000.0f;  // N
    float FrictionSlip = 3.0f;            // tyre grip coefficient
    float RollInfluence = 0.1f;           // 0: side forces at the centre of mass, 1: at the contact
};

// A wheel of the Rigidbody on its object or nearest ancestor, simulated as a ray from the object's
// position (the suspension mount) straight down in body space. Wheels have no collider: they touch
// only the ground layers of their body's WheelGroundMask and never raise collision events.
class WheelCollider : public Component {
  public:
    explicit WheelCollider(const WheelSettings& settings = {}) : _settings(settings) {}
    ~WheelCollider() override;

    const WheelSettings& Settings() const { return _settings; }
    float Radius() const { return _settings.Radius; }
    // Revolutions per minute, from the body's speed along the wheel's heading at the last step
    // (a raycast wheel never spins on its own).
    float Rpm() const { return _rpm; }
    // N·m on the axle; turned into a drive force of torque / radius at the contact.
    float MotorTorque() const { return _motorTorque; }
    void SetMotorTorque(float newtonMetres) { _motorTorque = newtonMetres; }
    // N·m of braking.
    float BrakeTorque() const { return _brakeTorque; }
    void SetBrakeTorque(float newtonMetres) { _brakeTorque = newtonMetres; }
    // Degrees about the body's up axis; positive turns the wheel's heading to the right (+x).
    float SteerAngle() const { return _steerAngle; }
    void SetSteerAngle(float degrees) { _steerAngle = degrees; }
    // The wheel touched the ground at the last step, at GroundPoint.
    [[nodiscard]] bool IsGrounded() const { return _isGrounded; }
    const Vector3& GroundPoint() const { return _groundPoint; }
    Rigidbody* AttachedRigidbody() const { return _body; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Rigidbody;
    friend class PhysicsWorld;

    WheelSettings _settings;
    float _rpm = 0.0f;
    float _motorTorque = 0.0f;
    float _brakeTorque = 0.0f;
    float _steerAngle = 0.0f;
    bool _isGrounded = false;
    Vector3 _groundPoint{};
    Rigidbody* _body = nullptr;
    int _index = -1;  // in the body's vehicle
};

}  // namespace engine
