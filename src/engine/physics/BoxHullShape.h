#pragma once

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

namespace engine {

// The hull a box collider gives a body: the eight corners of a box square to the body's frame (pulled in
// by the margin, which rounds them back out to the box). It keeps the corners' bounds, so that ray
// queries can judge the box without going over its points.
class BoxHullShape : public btConvexHullShape {
  public:
    // Marks a shape that is a BoxHullShape.
    static constexpr int SHAPE_TAG = 0x4248'554c;

    // The corners' bounds in the shape's frame, at unit scaling.
    btVector3 CoreLow;
    btVector3 CoreHigh;

    static const BoxHullShape* Of(const btCollisionShape& shape) {
        return shape.getUserIndex() == SHAPE_TAG ? static_cast<const BoxHullShape*>(&shape) : nullptr;
    }
};

}  // namespace engine
