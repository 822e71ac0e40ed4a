#include "engine/physics/BoxCollider.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxHullShape.h"
#include "engine/physics/BulletMath.h"

namespace engine {
namespace {
// Hull margin: the corners are pulled in by it so that the rounded hull keeps the box's size.
constexpr float HULL_MARGIN = 0.01f;

// Bullet wants positive half sizes, so a mirroring scale loses its sign: size 2 with scale -3
// gives 3.
Vector3 HalfExtents(const Vector3& size, const Vector3& scale) {
    return {std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f,
            std::fabs(size.z * scale.z) * 0.5f};
}
}  // namespace

BoxCollider::BoxCollider(const Vector3& size, const Vector3& center) : _size(size) {
    SetCenter(center);
}

void BoxCollider::SetSize(const Vector3& size) {
    _size = size;
    OnShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vector3& scale) const {
    return std::make_unique<btBoxShape>(bullet::ToBt(HalfExtents(_size, scale)));
}

std::unique_ptr<btConvexShape> BoxCollider::CreatePlacedConvexShape(const Vector3& scale,
                                                                    const btTransform& placement) const {
    const Vector3 h = HalfExtents(_size, scale);
    const float margin = std::min({HULL_MARGIN, h.x, h.y, h.z});
    const Vector3 inner{h.x - margin, h.y - margin, h.z - margin};
    auto hull = std::make_unique<BoxHullShape>();
    for (int i = 0; i < 8; ++i) {
        const btVector3 corner((i & 1) != 0 ? inner.x : -inner.x, (i & 2) != 0 ? inner.y : -inner.y,
                               (i & 4) != 0 ? inner.z : -inner.z);
        hull->addPoint(placement * corner, false);
    }
    hull->recalcLocalAabb();
    hull->setMargin(margin);
    // Square to the body's frame (a collider not turned against the body): every corner takes the low
    // or the high value on each axis.
    hull->CoreLow = hull->CoreHigh = hull->getScaledPoint(0);
    for (int i = 1; i < 8; ++i) {
        hull->CoreLow.setMin(hull->getScaledPoint(i));
        hull->CoreHigh.setMax(hull->getScaledPoint(i));
    }
    bool isSquare = true;
    for (int i = 0; i < 8; ++i) {
        const btVector3 p = hull->getScaledPoint(i);
        for (int axis = 0; axis < 3; ++axis) {
            isSquare = isSquare && (p[axis] == hull->CoreLow[axis] || p[axis] == hull->CoreHigh[axis]);
        }
    }
    if (isSquare) {
        hull->setUserIndex(BoxHullShape::SHAPE_TAG);
    }
    return hull;
}

}  // namespace engine
