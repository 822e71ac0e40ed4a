#pragma once

#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

#include <cstdint>

class btCollisionWorld;
class btCollisionObject;

namespace engine {

// The wheel rays of one vehicle. Bullet's default raycaster hits every object, so wheels would stand on
// trigger volumes, other vehicles and their own body; this one sees only the body's ground layers.
class GroundRaycaster : public btVehicleRaycaster {
  public:
    GroundRaycaster(btCollisionWorld& world, const btCollisionObject& chassis, uint32_t groundMask)
        : _world(world), _chassis(chassis), _groundMask(groundMask) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;
    void SetGroundMask(uint32_t mask) { _groundMask = mask; }

  private:
    btCollisionWorld& _world;
    const btCollisionObject& _chassis;
    uint32_t _groundMask;
};

}  // namespace engine
