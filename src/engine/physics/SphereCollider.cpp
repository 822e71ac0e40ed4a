/*
 * Builds Bullet shapes for a sphere from the stored radius and the scale passed in; setting a new
 * radius reports the change through OnShapeChanged.
 */
#include "engine/physics/SphereCollider.h"

#include <BulletCollision/CollisionShapes/btMultiSphereShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Absolute values let a mirrored axis count by its size: radius 0.5 with scale (-3, 1, 2) gives
// 1.5.
float ScaledRadius(float radius, const Vector3& scale) {
    return radius * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
}
}  // namespace

SphereCollider::SphereCollider(float radius, const Vector3& center) : _radius(radius) {
    SetCenter(center);
}

void SphereCollider::SetRadius(float radius) {
    _radius = radius;
    OnShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vector3& scale) const {
    return std::make_unique<btSphereShape>(ScaledRadius(_radius, scale));
}

std::unique_ptr<btConvexShape> SphereCollider::CreatePlacedConvexShape(const Vector3& scale,
                                                                       const btTransform& placement) const {
    // A btSphereShape is always centred on its own origin, so a multi-sphere of one carries the
    // offset. The rotation can be dropped, as a turned sphere is the same sphere.
    const btVector3 position = placement.getOrigin();
    const btScalar radius = ScaledRadius(_radius, scale);
    return std::make_unique<btMultiSphereShape>(&position, &radius, 1);
}

}  // namespace engine
