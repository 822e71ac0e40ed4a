#pragma once

#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>
#include <LinearMath/btVector3.h>

#include <array>
#include <cstdint>

class btDiscreteDynamicsWorld;
class btCollisionObject;
class btRaycastVehicle;

namespace engine {

// The wheel rays of one vehicle. Bullet's default raycaster hits every object, so wheels would stand on
// trigger volumes, other vehicles and their own body; this one sees only the body's ground layers.
//
// Before the vehicle's step the world asks it to gather the ground under the wheels: one walk of the
// broadphase with the bounds of all the wheel rays collects the objects they may meet, and each ray then
// tests only those, instead of every ray walking the world. The hits are those of a world ray with the
// same filter. With more objects near than it keeps, the rays walk the world.
//
// The ground is nearly always standing geometry, so the walk is made for a wider box and what it found is
// kept: while the rays stay within that box and the world's layout is unchanged, the ground under them is
// what was found there whose bounds meet the rays' own box, the same objects a walk would give. It is not
// kept while a body that moves by itself could be ground (its bounds change with every step).
class GroundRaycaster : public btVehicleRaycaster {
  public:
    static constexpr int CANDIDATE_CAPACITY = 16;
    // How far the kept box reaches beyond the rays' box on every side, in metres: a car at top speed
    // walks the broadphase every few steps instead of every step.
    static constexpr float KEPT_REACH = 2.0f;

    // `layoutVersion` is the world's count of changes to its layout (PhysicsWorld::LayoutVersion).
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
        _isKept = false;
        _keptVersion = UINT64_MAX;
    }

  private:
    // Walks the broadphase for the wider box around `low`..`high` and keeps what it finds, if it may.
    void Keep(const btVector3& low, const btVector3& high);
    [[nodiscard]] bool MayMovingBodyBeGround() const;

    btDiscreteDynamicsWorld& _world;
    const btCollisionObject& _chassis;
    uint32_t _groundMask;
    const uint64_t& _layoutVersion;
    std::array<const btCollisionObject*, CANDIDATE_CAPACITY> _candidates{};
    int _candidateCount = 0;
    bool _isGathered = false;
    // What the last wider walk found, for the layout it was made in.
    std::array<const btCollisionObject*, CANDIDATE_CAPACITY> _kept{};
    int _keptCount = 0;
    btVector3 _keptLow{0, 0, 0};
    btVector3 _keptHigh{0, 0, 0};
    // The layout of the last wider walk (or of the refusal to keep one).
    uint64_t _keptVersion = UINT64_MAX;
    bool _isKept = false;
    bool _isRefused = false;
};

}  // namespace engine
