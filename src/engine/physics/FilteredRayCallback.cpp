/*
 * Narrows Bullet's closest-hit ray to solid colliders on chosen layers. needsCollision drops whole
 * objects early, then addSingleResult checks the collider that was actually hit and remembers its
 * child index for the caller.
 */
#include "engine/physics/FilteredRayCallback.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

FilteredRayCallback::FilteredRayCallback(const btVector3& from, const btVector3& to, uint32_t layerMask,
                                         const btCollisionObject* ignored)
    : ClosestRayResultCallback(from, to), _layerMask(layerMask), _ignored(ignored) {
    m_collisionFilterGroup = static_cast<int>(Layers::ALL_LAYERS);
    m_collisionFilterMask = static_cast<int>(layerMask);
}

bool FilteredRayCallback::needsCollision(btBroadphaseProxy* proxy) const {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == _ignored || PhysicsWorld::IsTriggerObject(object)) {
        return false;
    }
    return ClosestRayResultCallback::needsCollision(proxy);
}

btScalar FilteredRayCallback::addSingleResult(btCollisionWorld::LocalRayResult& result,
                                              bool normalInWorldSpace) {
    // A body's filter bits are the union of its colliders' layers: check the collider that was hit.
    const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
    // The index picks the collider on a body with several. On a static mesh it can be a triangle
    // number, which ColliderOf ignores for single colliders.
    const Collider* collider = PhysicsWorld::ColliderOf(result.m_collisionObject, child);
    if (collider == nullptr || (Layers::MaskOf(collider->Layer()) & _layerMask) == 0) {
        // Returning the current fraction leaves the ray's length as it was, so objects behind the
        // rejected one can still be hit.
        return m_closestHitFraction;
    }
    HitChild = child;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
}

}  // namespace engine
