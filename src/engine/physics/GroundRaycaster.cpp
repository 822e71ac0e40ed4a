#include "engine/physics/GroundRaycaster.h"

#include "engine/physics/FilteredRayCallback.h"

namespace engine {

void* GroundRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    FilteredRayCallback callback(from, to, _groundMask, &_chassis);
    _world.rayTest(from, to, callback);
    if (!callback.hasHit()) {
        return nullptr;
    }
    result.m_hitPointInWorld = callback.m_hitPointWorld;
    result.m_hitNormalInWorld = callback.m_hitNormalWorld.normalized();
    result.m_distFraction = callback.m_closestHitFraction;
    // The vehicle only tests the pointer for null (it treats the ground as fixed).
    return const_cast<btCollisionObject*>(callback.m_collisionObject);
}

}  // namespace engine
