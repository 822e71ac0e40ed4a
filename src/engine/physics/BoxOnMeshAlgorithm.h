#pragma once

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>

namespace engine {

// Contacts of a convex hull (a car's box) with a triangle mesh (the ground, a barrier piece). Bullet's own
// convex-against-mesh algorithm runs its distance test on every triangle whose bounds meet the hull's; a
// car leaning on a barrier meets the wall's top and outer faces and the next stretches that way, and a
// turned car's bounds take in triangles well clear of it. Here a triangle that a separating axis (one of
// the box's three, the triangle's normal, or a side of the triangle across a box axis) puts farther from
// the box than a contact is kept at is skipped, and every other one goes to Bullet's own per-triangle test
// in the same order, so the contacts are Bullet's to the last bit, at fewer tests. Hulls that are not
// boxes square to their frame go to Bullet's test whole.
//
// The collision configuration must make the dispatcher's pool hold algorithms of this size
// (`m_customCollisionAlgorithmMaxElementSize`), or each new pair's would come from the heap.
class BoxOnMeshAlgorithm : public btActivatingCollisionAlgorithm {
  public:
    BoxOnMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                       const btCollisionObjectWrapper* body1, bool isSwapped);

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;
    // The world dispatches discretely, so a time of impact is never asked for: none is found.
    btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                   const btDispatcherInfo& dispatchInfo,
                                   btManifoldResult* resultOut) override;
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    // Makes the algorithm in the dispatcher's pool; `IsSwapped` when the mesh is the pair's first object.
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(bool isSwapped) { m_swapped = isSwapped; }
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

  private:
    // Bullet's per-triangle callback with the separating-axis test in front of it.
    class TriangleFilter : public btConvexTriangleCallback {
      public:
        TriangleFilter(btDispatcher* dispatcher, const btCollisionObjectWrapper* body0,
                       const btCollisionObjectWrapper* body1, bool isSwapped)
            : btConvexTriangleCallback(dispatcher, body0, body1, isSwapped) {}

        // Puts the hull's box into the mesh's frame for the triangles of this step.
        void Prepare(const btCollisionObjectWrapper& convex, const btCollisionObjectWrapper& mesh,
                     btScalar triangleMargin, const btManifoldResult& result);
        void processTriangle(btVector3* triangle, int partId, int triangleIndex) override;

      private:
        [[nodiscard]] bool IsClear(const btVector3* triangle) const;
        // Whether the triangle and the box are farther apart along the unit `axis` than they can touch.
        [[nodiscard]] bool IsGapAlong(const btVector3& axis, const btVector3* triangle) const;

        bool _isBox = false;
        btVector3 _center;   // the box's centre in the mesh's frame
        btVector3 _axes[3];  // its axes there
        btScalar _half[3] = {0, 0, 0};
        btScalar _reach = 0;  // how far apart a triangle and the box may be and still touch
    };

    TriangleFilter _triangles;
    bool _isSwapped;
};

}  // namespace engine
