/*
 * Turns the local position, rotation and scale into world values by recursing up the parent chain,
 * and stores each result on first read under its own bit in `_cached`. A write bumps the version
 * and clears stored results downwards through the children. Both directions rely on one invariant:
 * a transform holding a stored value has `_isHoldingBelow` set on itself and on every ancestor.
 */
#include "engine/scene/Transform.h"

#include "engine/scene/GameObject.h"

namespace engine {

const Transform* Transform::ParentTransform() const {
    const GameObject* parent = _owner.Parent();
    return parent == nullptr ? nullptr : &parent->GetTransform();
}

void Transform::DropWorldCache() {
    // An unset flag means nothing is stored here or below, so repeated writes without a read
    // between them skip the subtree.
    if (!_isHoldingBelow) {
        return;
    }
    _isHoldingBelow = false;
    _cached = 0;
    for (const auto& child : _owner.Children()) {
        child->GetTransform().DropWorldCache();
    }
}

void Transform::Written() {
    ++_version;
    DropWorldCache();
}

void Transform::Keep(CachedValue value) const {
    _cached |= value;
    // Stops at the first marked transform, since its ancestors are marked already.
    for (const Transform* t = this; t != nullptr && !t->_isHoldingBelow; t = t->ParentTransform()) {
        t->_isHoldingBelow = true;
    }
}

void Transform::SetLocalPosition(const Vector3& p) {
    _localPosition = p;
    Written();
}

void Transform::SetLocalRotation(const Quaternion& r) {
    _localRotation = r;
    Written();
}

void Transform::SetLocalScale(const Vector3& s) {
    _localScale = s;
    Written();
}

Vector3 Transform::Position() const {
    if ((_cached & CACHED_POSITION) == 0) {
        const Transform* parent = ParentTransform();
        // The parent's full mapping is needed, not just its position, because its scale and
        // rotation also move the child's offset.
        _worldPosition = parent == nullptr ? _localPosition : parent->TransformPoint(_localPosition);
        Keep(CACHED_POSITION);
    }
    return _worldPosition;
}

Quaternion Transform::Rotation() const {
    if ((_cached & CACHED_ROTATION) == 0) {
        const Transform* parent = ParentTransform();
        _worldRotation = parent == nullptr ? _localRotation : parent->Rotation() * _localRotation;
        Keep(CACHED_ROTATION);
    }
    return _worldRotation;
}

Vector3 Transform::LossyScale() const {
    if ((_cached & CACHED_SCALE) == 0) {
        const Transform* parent = ParentTransform();
        _lossyScale = parent == nullptr ? _localScale : Vector3::Scale(parent->LossyScale(), _localScale);
        Keep(CACHED_SCALE);
    }
    return _lossyScale;
}

void Transform::SetPosition(const Vector3& world) {
    const Transform* parent = ParentTransform();
    _localPosition = parent == nullptr ? world : parent->InverseTransformPoint(world);
    Written();
}

void Transform::SetRotation(const Quaternion& world) {
    const Transform* parent = ParentTransform();
    // World rotation is parent * local, so the parent's inverse goes on the left; normalizing
    // keeps rounding errors from building up.
    _localRotation = parent == nullptr ? world : (parent->Rotation().Inverse() * world).Normalized();
    Written();
}

// Counts as two writes, so the version rises by two.
void Transform::SetPositionAndRotation(const Vector3& world, const Quaternion& rotation) {
    SetPosition(world);
    SetRotation(rotation);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    // Scale, then rotate, then translate: with scale 2, no rotation and position (5, 0, 0), local
    // (1, 0, 0) becomes (7, 0, 0).
    const Vector3 own = _localRotation * Vector3::Scale(_localScale, local) + _localPosition;
    const Transform* parent = ParentTransform();
    return parent == nullptr ? own : parent->TransformPoint(own);
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    const Transform* parent = ParentTransform();
    // Ancestors are undone first, outermost to innermost, the reverse of TransformPoint.
    const Vector3 inParent = parent == nullptr ? world : parent->InverseTransformPoint(world);
    const Vector3 unrotated = _localRotation.Inverse() * (inParent - _localPosition);
    // An axis scaled to zero has no inverse; it yields 0 instead of infinity or NaN.
    auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {safeDiv(unrotated.x, _localScale.x), safeDiv(unrotated.y, _localScale.y),
            safeDiv(unrotated.z, _localScale.z)};
}

Vector3 Transform::TransformDirection(const Vector3& local) const {
    return Rotation() * local;
}

Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
    return Rotation().Inverse() * world;
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
    const Vector3 dir = worldTarget - Position();
    // A target within about 1e-6 units gives no usable direction, so rotation and version stay
    // unchanged.
    if (dir.SqrMagnitude() < 1e-12f) {
        return;
    }
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

}  // namespace engine
