#include "engine/physics/ConvexMeshNearCallback.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <array>

namespace engine {
namespace {

// Beyond the sum of the margins and the manifold's breaking distance, which bound how far apart a
// contact point may be found: room for the distance algorithm's own rounding.
constexpr btScalar SAFETY = 0.02f;
constexpr int MAX_HULL_POINTS = 16;

// Whether every triangle it is shown lies clear of the hull by more than `Reach`.
class ClearanceCheck : public btTriangleCallback {
  public:
    ClearanceCheck(const btConvexHullShape& hull, const btTransform& hullInMesh, btScalar reach)
        : _reach(reach), _count(hull.getNumPoints()) {
        for (int i = 0; i < _count; ++i) {
            _points[static_cast<size_t>(i)] = hullInMesh * hull.getScaledPoint(i);
        }
        for (int axis = 0; axis < 3; ++axis) {
            _axes[static_cast<size_t>(axis)] = hullInMesh.getBasis().getColumn(axis);
            Project(_axes[static_cast<size_t>(axis)], _hullLow[static_cast<size_t>(axis)],
                    _hullHigh[static_cast<size_t>(axis)]);
        }
    }

    void processTriangle(btVector3* triangle, int /*partId*/, int /*triangleIndex*/) override {
        if (!IsClear) {
            return;
        }
        for (size_t axis = 0; axis < 3; ++axis) {
            const btVector3& a = _axes[axis];
            const btScalar d0 = a.dot(triangle[0]);
            const btScalar d1 = a.dot(triangle[1]);
            const btScalar d2 = a.dot(triangle[2]);
            if (std::min({d0, d1, d2}) - _hullHigh[axis] > _reach ||
                _hullLow[axis] - std::max({d0, d1, d2}) > _reach) {
                return;
            }
        }
        btVector3 normal = (triangle[1] - triangle[0]).cross(triangle[2] - triangle[0]);
        const btScalar length = normal.length();
        if (length > SIMD_EPSILON) {
            normal /= length;
            btScalar low = 0.0f;
            btScalar high = 0.0f;
            Project(normal, low, high);
            const btScalar plane = normal.dot(triangle[0]);
            if (plane - high > _reach || low - plane > _reach) {
                return;
            }
        }
        IsClear = false;
    }

    bool IsClear = true;

  private:
    void Project(const btVector3& axis, btScalar& low, btScalar& high) const {
        low = high = axis.dot(_points[0]);
        for (int i = 1; i < _count; ++i) {
            const btScalar d = axis.dot(_points[static_cast<size_t>(i)]);
            low = std::min(low, d);
            high = std::max(high, d);
        }
    }

    btScalar _reach;
    int _count;
    std::array<btVector3, MAX_HULL_POINTS> _points;
    std::array<btVector3, 3> _axes;
    std::array<btScalar, 3> _hullLow{};
    std::array<btScalar, 3> _hullHigh{};
};

// Whether the pair is a hull clear of every triangle of a static mesh within reach, with no contact kept.
bool IsHullClearOfMesh(const btBroadphasePair& pair) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (a->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        std::swap(a, b);
    }
    const btCollisionShape* hullShape = a->getCollisionShape();
    const btCollisionShape* meshShape = b->getCollisionShape();
    if (hullShape->getShapeType() != CONVEX_HULL_SHAPE_PROXYTYPE ||
        meshShape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE || pair.m_algorithm == nullptr) {
        return false;
    }
    const auto& hull = static_cast<const btConvexHullShape&>(*hullShape);
    if (hull.getNumPoints() == 0 || hull.getNumPoints() > MAX_HULL_POINTS) {
        return false;
    }
    // The pair's manifold: with points in it, the full step must refresh them.
    thread_local btManifoldArray manifolds = [] {
        btManifoldArray array;
        array.reserve(4);
        return array;
    }();
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    if (manifolds.size() != 1 || manifolds[0]->getNumContacts() != 0) {
        return false;
    }
    const btScalar reach =
        hull.getMargin() + meshShape->getMargin() + manifolds[0]->getContactBreakingThreshold() + SAFETY;

    // The triangles the full step looks at: those within the hull's bounds in the mesh's space, widened
    // by the mesh's margin (here by the whole reach, which finds them all).
    const btTransform hullInMesh = b->getWorldTransform().inverse() * a->getWorldTransform();
    btVector3 low;
    btVector3 high;
    hull.getAabb(hullInMesh, low, high);
    const btVector3 widen(reach, reach, reach);
    ClearanceCheck check(hull, hullInMesh, reach);
    static_cast<const btBvhTriangleMeshShape&>(*meshShape)
        .processAllTriangles(&check, low - widen, high + widen);
    return check.IsClear;
}

}  // namespace

void ConvexMeshNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                            const btDispatcherInfo& info) {
    if (info.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE && IsHullClearOfMesh(pair)) {
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace engine
