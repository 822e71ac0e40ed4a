/*
 * Makes oriented boxes from box hull shapes and tells by separating axes whether two boxes lie
 * further apart than a gap. One axis that shows the gap settles it; a false answer only means that
 * no tested axis did.
 */
#include "engine/physics/OrientedBox.h"

#include "engine/physics/BoxHullShape.h"

namespace engine {
namespace {
// Below this length a cross of two near-parallel axes has a direction made mostly of rounding.
constexpr btScalar MIN_AXIS_LENGTH = 1e-3f;
}  // namespace

bool OrientedBox::OfHull(const btCollisionShape& shape, const btTransform& pose, OrientedBox& box) {
    if (!CoreOfHull(shape, pose, box)) {
        return false;
    }
    const btScalar margin = shape.getMargin();
    box.Half += btVector3(margin, margin, margin);
    return true;
}

bool OrientedBox::CoreOfHull(const btCollisionShape& shape, const btTransform& pose, OrientedBox& box) {
    const BoxHullShape* hull = BoxHullShape::Of(shape);
    // The core corners are used below without any scaling, so a scaled hull is refused.
    if (hull == nullptr || hull->getLocalScaling() != btVector3(1, 1, 1)) {
        return false;
    }
    box.Center = pose * ((hull->CoreHigh + hull->CoreLow) * btScalar(0.5));
    box.Basis = pose.getBasis();
    box.Half = (hull->CoreHigh - hull->CoreLow) * btScalar(0.5);
    return true;
}

bool OrientedBox::AreApart(const OrientedBox& a, const OrientedBox& b, btScalar gap) {
    const btVector3 between = b.Center - a.Center;
    auto isGapAlong = [&](const btVector3& axis) {
        const btScalar size = axis.length();
        // Parallel edges have a cross near zero. Skipping an axis can miss a separation but never
        // invent one.
        if (!(size > MIN_AXIS_LENGTH)) {
            return false;
        }
        btScalar reach = 0;
        for (int k = 0; k < 3; ++k) {
            reach += a.Half[k] * btFabs(axis.dot(a.Basis.getColumn(k))) +
                     b.Half[k] * btFabs(axis.dot(b.Basis.getColumn(k)));
        }
        // The axis is not normalised, so every term carries its length: at length 0.5, centres 3
        // apart with half extents of 1 each give 1.5 - 1 = 0.5, which passes for gaps below 1.
        return btFabs(axis.dot(between)) - reach > gap * size;
    };
    for (int i = 0; i < 3; ++i) {
        if (isGapAlong(a.Basis.getColumn(i)) || isGapAlong(b.Basis.getColumn(i))) {
            return true;
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (isGapAlong(a.Basis.getColumn(i).cross(b.Basis.getColumn(j)))) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace engine
