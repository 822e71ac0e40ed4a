#pragma once

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>

namespace engine {

// Contacts between two convex hulls (two cars' boxes): Bullet's own algorithm, except in a step where a
// separating axis puts two box hulls farther apart than a contact is kept at. Bullet's distance test would
// add no point then, and what is left of its work, keeping the contacts already made up to date, is done
// here without the test: the contacts are Bullet's to the last bit. Cars in a column have their boxes'
// bounds overlap long before the boxes touch.
//
// As BoxOnMeshAlgorithm, it must fit the dispatcher's pool (`m_customCollisionAlgorithmMaxElementSize`).
class BoxPairAlgorithm : public btConvexConvexAlgorithm {
  public:
    BoxPairAlgorithm(btPersistentManifold* shared, const btCollisionAlgorithmConstructionInfo& ci,
                     const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                     btConvexPenetrationDepthSolver* solver, int perturbations, int perturbationThreshold)
        : btConvexConvexAlgorithm(shared, ci, body0, body1, solver, perturbations, perturbationThreshold),
          _isOwnManifold(shared == nullptr) {}

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;

    // Makes the algorithm in the dispatcher's pool, with the settings of Bullet's own for convex pairs.
    struct CreateFunc : btConvexConvexAlgorithm::CreateFunc {
        explicit CreateFunc(btConvexPenetrationDepthSolver* solver)
            : btConvexConvexAlgorithm::CreateFunc(solver) {}
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

  private:
    // Bullet's algorithm refreshes the contacts only of a manifold it made itself.
    bool _isOwnManifold;
};

}  // namespace engine
