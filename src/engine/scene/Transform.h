#pragma once

#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class GameObject;

// Position, rotation and scale of a game object relative to its parent. World values are derived through
// the parent chain; Position(), Rotation() and LossyScale() keep what they derived until a write here or
// up the chain (or a move to another parent) drops it, so repeated reads of a still object cost nothing
// and give exactly the derived values. Every write bumps Version(), so that systems mirroring the
// transform (physics bodies) notice writes made by game code.
class Transform {
  public:
    explicit Transform(GameObject& owner) : _owner(owner) {}

    const Vector3& LocalPosition() const { return _localPosition; }
    const Quaternion& LocalRotation() const { return _localRotation; }
    const Vector3& LocalScale() const { return _localScale; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& r);
    void SetLocalScale(const Vector3& s);

    Vector3 Position() const;
    Quaternion Rotation() const;
    // Product of the scales up the chain (no shear support).
    Vector3 LossyScale() const;
    void SetPosition(const Vector3& world);
    void SetRotation(const Quaternion& world);
    void SetPositionAndRotation(const Vector3& world, const Quaternion& rotation);

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    // Euler angles of the world rotation in degrees, each in [0, 360).
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }

    // World point -> local point (position, rotation and scale of the chain undone).
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformDirection(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const;

    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3::Up());

    uint32_t Version() const { return _version; }
    GameObject& Owner() const { return _owner; }

    // Forgets the derived world values of this transform and everything under it. Writes do it; so does
    // the owner before it moves to another parent.
    void DropWorldCache();

  private:
    enum CachedValue : uint8_t { CACHED_POSITION = 1, CACHED_ROTATION = 2, CACHED_SCALE = 4 };

    const Transform* ParentTransform() const;
    void Written();
    // Records `value` as derived, and marks this transform and its ancestors as holding a derived value
    // at or under them (what DropWorldCache walks).
    void Keep(CachedValue value) const;

    GameObject& _owner;
    Vector3 _localPosition{};
    Quaternion _localRotation{};
    Vector3 _localScale = Vector3::One();
    uint32_t _version = 0;
    mutable Vector3 _worldPosition{};
    mutable Quaternion _worldRotation{};
    mutable Vector3 _lossyScale{};
    mutable uint8_t _cached = 0;
    // This transform or one under it holds a derived value. Set on every ancestor of a holder.
    mutable bool _isHoldingBelow = false;
};

}  // namespace engine
