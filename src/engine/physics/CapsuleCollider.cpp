/*
 * Turns a radius and an end-to-end height into Bullet capsules. Both factories go through
 * ScaledRadius and ScaledHalfSpine, so they agree on the size for a given scale.
 */
#include "engine/physics/CapsuleCollider.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btMultiSphereShape.h>

#include <algorithm>
#include <cmath>

namespace engine {

CapsuleCollider::CapsuleCollider(float radius, float height, const Vector3& center)
    : _radius(radius), _height(height) {
    SetCenter(center);
}

void CapsuleCollider::SetSize(float radius, float height) {
    _radius = radius;
    _height = height;
    OnShapeChanged();
}

// Bullet's capsule has a round cross-section, so the larger of the x and z scales counts: radius
// 0.5 at scale (2, 1, 1) becomes 1.
float CapsuleCollider::ScaledRadius(const Vector3& scale) const {
    return _radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
}

float CapsuleCollider::ScaledHalfSpine(const Vector3& scale) const {
    const float r = ScaledRadius(scale);
    return std::max(0.0f, _height * std::fabs(scale.y) * 0.5f - r);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vector3& scale) const {
    return std::make_unique<btCapsuleShape>(ScaledRadius(scale), 2.0f * ScaledHalfSpine(scale));
}

std::unique_ptr<btConvexShape> CapsuleCollider::CreatePlacedConvexShape(const Vector3& scale,
                                                                        const btTransform& placement) const {
    const btScalar spine = ScaledHalfSpine(scale);
    // The hull of two equal spheres is a capsule, and their centres can carry the placement.
    const btVector3 positions[2] = {placement * btVector3(0, spine, 0), placement * btVector3(0, -spine, 0)};
    const btScalar radii[2] = {ScaledRadius(scale), ScaledRadius(scale)};
    return std::make_unique<btMultiSphereShape>(positions, radii, 2);
}

}  // namespace engine
