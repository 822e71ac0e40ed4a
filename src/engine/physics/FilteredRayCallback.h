#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include <cstdint>

namespace engine {

// Closest-hit ray callback that sees enabled, non-trigger colliders on `layerMask` only, optionally
// skipping one object (a vehicle's own body). Allocation-free.
class FilteredRayCallback : public btCollisionWorld::ClosestRayResultCallback {
  public:
    FilteredRayCallback(const btVector3& from, const btVector3& to, uint32_t layerMask,
                        const btCollisionObject* ignored = nullptr);

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override;

    uint32_t LayerMask() const { return _layerMask; }
    const btCollisionObject* Ignored() const { return _ignored; }

    // Compound child of the closest hit (-1 when not a compound).
    int HitChild = -1;

  private:
    uint32_t _layerMask;
    const btCollisionObject* _ignored;
};

}  // namespace engine
