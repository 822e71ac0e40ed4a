/*
 * Tests a convex hull against a triangle mesh and drops the triangles that cannot touch before
 * Bullet's costlier per-triangle test sees them. In processCollision, Prepare stores the hull's
 * box and the contact reach in the filter, the mesh then feeds its triangles to processTriangle,
 * and IsClear decides through IsGapAlong which of them go on to the base class. The box and the
 * triangles are compared in the mesh's frame, so Prepare has to run before the triangles are
 * walked.
 */
#include "engine/physics/BoxOnMeshAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>

#include <algorithm>
#include <new>

#include "engine/physics/OrientedBox.h"

namespace engine {
namespace {
// A side across a box axis gives a separating axis worth testing only when they are not near parallel.
constexpr btScalar MIN_CROSS_AXIS = 1e-3f;
}  // namespace

BoxOnMeshAlgorithm::BoxOnMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                       const btCollisionObjectWrapper* body0,
                                       const btCollisionObjectWrapper* body1, bool isSwapped)
    : btActivatingCollisionAlgorithm(ci, body0, body1),
      _triangles(ci.m_dispatcher1, body0, body1, isSwapped),
      _isSwapped(isSwapped) {}

void BoxOnMeshAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                          const btCollisionObjectWrapper* body1,
                                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) {
    // The flag from creation, not the shapes, tells which wrapper is the mesh; the cast to a
    // concave shape relies on it.
    const btCollisionObjectWrapper* convex = _isSwapped ? body1 : body0;
    const btCollisionObjectWrapper* mesh = _isSwapped ? body0 : body1;
    const auto* concave = static_cast<const btConcaveShape*>(mesh->getCollisionShape());
    const btScalar triangleMargin = concave->getMargin();
    // The steps of Bullet's convex-against-mesh algorithm, in its order.
    resultOut->setPersistentManifold(_triangles.m_manifoldPtr);
    // This also works out the hull's bounds in the mesh's frame, which processAllTriangles takes
    // below as its query box.
    _triangles.setTimeStepAndCounters(triangleMargin, dispatchInfo, convex, mesh, resultOut);
    _triangles.m_manifoldPtr->setBodies(convex->getCollisionObject(), mesh->getCollisionObject());
    _triangles.Prepare(*convex, *mesh, triangleMargin, *resultOut);
    concave->processAllTriangles(&_triangles, _triangles.getAabbMin(), _triangles.getAabbMax());
    // Needed even when every triangle was skipped: it moves the contacts kept from earlier steps
    // with the bodies and drops those that have parted.
    resultOut->refreshContactPoints();
    _triangles.clearWrapperData();
}

btScalar BoxOnMeshAlgorithm::calculateTimeOfImpact(btCollisionObject* /*body0*/, btCollisionObject* /*body1*/,
                                                   const btDispatcherInfo& /*dispatchInfo*/,
                                                   btManifoldResult* /*resultOut*/) {
    return 1.0f;
}

void BoxOnMeshAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (_triangles.m_manifoldPtr != nullptr) {
        manifolds.push_back(_triangles.m_manifoldPtr);
    }
}

btCollisionAlgorithm* BoxOnMeshAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxOnMeshAlgorithm));
    return new (memory) BoxOnMeshAlgorithm(ci, body0, body1, m_swapped);
}

void BoxOnMeshAlgorithm::TriangleFilter::Prepare(const btCollisionObjectWrapper& convex,
                                                 const btCollisionObjectWrapper& mesh,
                                                 btScalar triangleMargin, const btManifoldResult& result) {
    // The hull lies within its box; a triangle within its own grown by its margin.
    OrientedBox box;
    // Bullet hands triangles over in the mesh's frame, so moving the one box there saves
    // transforming each triangle.
    const btTransform boxInMesh = mesh.getWorldTransform().inverseTimes(convex.getWorldTransform());
    // When this fails, the fields below keep old values; processTriangle checks _isBox first, so
    // they are not read.
    _isBox = OrientedBox::OfHull(*convex.getCollisionShape(), boxInMesh, box);
    if (!_isBox) {
        return;
    }
    _center = box.Center;
    for (int k = 0; k < 3; ++k) {
        _axes[k] = box.Basis.getColumn(k);
        _half[k] = box.Half[k];
    }
    // A reach that is too large only costs extra tests, while one too small would lose contacts.
    _reach = m_manifoldPtr->getContactBreakingThreshold() + result.m_closestPointDistanceThreshold +
             triangleMargin + OrientedBox::CLEARANCE_SLACK;
}

bool BoxOnMeshAlgorithm::TriangleFilter::IsGapAlong(const btVector3& axis, const btVector3* triangle) const {
    const btScalar a = axis.dot(triangle[0]);
    const btScalar b = axis.dot(triangle[1]);
    const btScalar c = axis.dot(triangle[2]);
    const btScalar middle = axis.dot(_center);
    // Half the box's length along the axis. Half extents 1, 0.5 and 2 give 1 along the box's own x
    // axis, but about 2.12 along an axis midway between its x and z.
    btScalar radius = 0;
    for (int k = 0; k < 3; ++k) {
        radius += _half[k] * btFabs(axis.dot(_axes[k]));
    }
    // With the box at 0, radius 2 and reach 0.1, a triangle spanning 3 to 5 leaves a gap of 1 and
    // is clear; one starting at 2.05 is not.
    return std::min({a, b, c}) - (middle + radius) > _reach ||
           (middle - radius) - std::max({a, b, c}) > _reach;
}

bool BoxOnMeshAlgorithm::TriangleFilter::IsClear(const btVector3* triangle) const {
    // The axes of a box against a triangle, the cheapest first: the box's own, the triangle's normal, then
    // each of the triangle's sides across each of the box's axes.
    for (const btVector3& axis : _axes) {
        if (IsGapAlong(axis, triangle)) {
            return true;
        }
    }
    const btVector3 sides[3] = {triangle[1] - triangle[0], triangle[2] - triangle[1],
                                triangle[0] - triangle[2]};
    btVector3 normal = sides[0].cross(sides[1]);
    const btScalar length = normal.length();
    // A triangle without area has no normal to divide out. Leaving an axis untested can only pass
    // a triangle on to Bullet, never drop one.
    if (length > SIMD_EPSILON && IsGapAlong(normal / length, triangle)) {
        return true;
    }
    for (const btVector3& side : sides) {
        for (const btVector3& boxAxis : _axes) {
            const btVector3 axis = side.cross(boxAxis);
            // The box axis has unit length, so this is the side's length times the sine of the
            // angle between them. For a side 10 long the limit is 0.01, and a size of 0.005 is
            // passed over.
            const btScalar size = axis.length();
            // Near parallel: the axis's direction is mostly rounding.
            if (size > MIN_CROSS_AXIS * side.length() && IsGapAlong(axis / size, triangle)) {
                return true;
            }
        }
    }
    // None of the up to 13 axes (3 + 1 + 9) showed a wide enough gap, so the triangle may touch.
    return false;
}

void BoxOnMeshAlgorithm::TriangleFilter::processTriangle(btVector3* triangle, int partId, int triangleIndex) {
    if (_isBox && IsClear(triangle)) {
        return;
    }
    btConvexTriangleCallback::processTriangle(triangle, partId, triangleIndex);
}

}  // namespace engine
