#pragma once

#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

#include <array>
#include <cstdint>

#include "engine/physics/NearbyObjects.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;
class btRaycastVehicle;

namespace engine {

// The wheel rays of one vehicle. Bullet's default raycaster hits every object, so wheels would stand on
// trigger volumes, other vehicles and their own body; this one sees only the body's ground layers.
//
// Before the vehicle's step the world asks it to gather the ground under the wheels: the objects whose
// broadphase bounds meet the box of all the wheel rays, found through a NearbyObjects (which walks the
// broadphase only now and then, the ground being nearly always standing geometry); each ray then tests only
// those, instead of every ray walking the world. The hits are those of a world ray with the same filter.
// With more objects near than it keeps, the rays walk the world.
class GroundRaycaster : public btVehicleRaycaster {
  public:
    static constexpr int CANDIDATE_CAPACITY = 16;

    // `layoutVersion` is the world's layout version (PhysicsWorld::LayoutVersion).
    GroundRaycaster(btDiscreteDynamicsWorld& world, const btCollisionObject& chassis, uint32_t groundMask,
                    const uint64_t& layoutVersion)
        : _world(world), _chassis(chassis), _groundMask(groundMask), _layoutVersion(layoutVersion) {}

    // The objects on the ground layers within reach of `vehicle`'s wheel rays this step.
    void GatherGround(const btRaycastVehicle& vehicle);
    // After the vehicle's step: the objects may go before the next one.
    void ForgetGround() { _isGathered = false; }
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;
    void SetGroundMask(uint32_t mask) {
        _groundMask = mask;
        _isGathered = false;
    }

  private:
    btDiscreteDynamicsWorld& _world;
    const btCollisionObject& _chassis;
    uint32_t _groundMask;
    const uint64_t& _layoutVersion;
    std::array<const btCollisionObject*, CANDIDATE_CAPACITY> _candidates{};
    int _candidateCount = 0;
    bool _isGathered = false;
    NearbyObjects _nearby;
};

}  // namespace engine
