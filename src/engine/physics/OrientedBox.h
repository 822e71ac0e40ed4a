#pragma once

#include <LinearMath/btMatrix3x3.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

class btCollisionShape;

namespace engine {

// A box turned in the world: its centre, its axes (the columns of `Basis`) and its half sizes. The quick
// separating-axis tests that spare Bullet's distance tests of car boxes that are clearly apart.
struct OrientedBox {
    // Beyond the contact distance, what two shapes must clear each other by before Bullet's test of them is
    // skipped: far above the rounding of these sums, and of Bullet's distance test, which never finds two
    // shapes nearer than they are by more than its tolerance.
    static constexpr btScalar CLEARANCE_SLACK = 0.005f;

    btVector3 Center;
    btMatrix3x3 Basis;
    btVector3 Half;

    // The box that holds a box hull's rounded shape (its corners' box grown by its margin) where `pose`
    // puts it, if `shape` is such a hull at unit scaling.
    static bool OfHull(const btCollisionShape& shape, const btTransform& pose, OrientedBox& box);
    // The box of a box hull's corners alone, without the margin: what Bullet's distance tests take for
    // the hull's core.
    static bool CoreOfHull(const btCollisionShape& shape, const btTransform& pose, OrientedBox& box);
    // Whether one of the fifteen axes of two boxes puts them more than `gap` apart (a negative gap: overlaps
    // them by less than its size).
    static bool AreApart(const OrientedBox& a, const OrientedBox& b, btScalar gap);
};

}  // namespace engine
