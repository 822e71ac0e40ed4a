/*
 * Handles a pair of convex hulls and leaves out Bullet's distance test when both are box hulls
 * that a separating axis shows to be out of contact range. processCollision builds both boxes in
 * world space, then either just refreshes the kept contacts or passes the pair to the base class.
 */
#include "engine/physics/BoxPairAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <new>

#include "engine/physics/OrientedBox.h"

namespace engine {
void BoxPairAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                        const btCollisionObjectWrapper* body1,
                                        const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) {
    // The first step makes the manifold, as Bullet's algorithm does, so it always goes through it.
    btPersistentManifold* manifold = const_cast<btPersistentManifold*>(getManifold());
    OrientedBox a;
    OrientedBox b;
    // The null test comes first because the breaking threshold is read from the manifold; a hull
    // that is not a box also ends the chain and takes the full path.
    if (manifold != nullptr &&
        OrientedBox::OfHull(*body0->getCollisionShape(), body0->getWorldTransform(), a) &&
        OrientedBox::OfHull(*body1->getCollisionShape(), body1->getWorldTransform(), b) &&
        OrientedBox::AreApart(a, b,
                              manifold->getContactBreakingThreshold() +
                                  resultOut->m_closestPointDistanceThreshold +
                                  OrientedBox::CLEARANCE_SLACK)) {
        // The refresh below works on the manifold set here.
        resultOut->setPersistentManifold(manifold);
        if (_isOwnManifold) {
            resultOut->refreshContactPoints();
        }
        return;
    }
    btConvexConvexAlgorithm::processCollision(body0, body1, dispatchInfo, resultOut);
}

btCollisionAlgorithm* BoxPairAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxPairAlgorithm));
    // With a null ci.m_manifold the algorithm counts as owning its manifold.
    return new (memory) BoxPairAlgorithm(ci.m_manifold, ci, body0, body1, m_pdSolver,
                                         m_numPerturbationIterations, m_minimumPointsPerturbationThreshold);
}

}  // namespace engine
