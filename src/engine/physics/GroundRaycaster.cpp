/*
 * Narrows the ground under a vehicle to a short list once per step, then answers each wheel's ray
 * from that list. GatherGround must run before the vehicle casts its rays and sets the gathered
 * flag when the list is complete. castRay reads that flag: when set, it tests the listed objects,
 * otherwise it sends the ray through the whole world. Both routes feed the same filtered callback.
 */
#include "engine/physics/GroundRaycaster.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <LinearMath/btAabbUtil2.h>

#include <span>

#include "engine/physics/BroadphaseGatherer.h"
#include "engine/physics/FilteredRayCallback.h"
#include "engine/physics/LevelCover.h"

namespace engine {

void GroundRaycaster::GatherGround(const btRaycastVehicle& vehicle) {
    // Cleared first, so a vehicle without wheels leaves no list from an earlier step in use.
    _isGathered = false;
    const int wheels = vehicle.getNumWheels();
    if (wheels == 0) {
        return;
    }
    // The rays as the vehicle casts them: from each wheel's mount along its suspension, rest length plus
    // radius long, with the chassis where it stands before the step.
    const btTransform& chassis = vehicle.getChassisWorldTransform();
    // Inverted bounds: the first wheel's points replace them whatever their coordinates.
    btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    btVector3 high(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    for (int i = 0; i < wheels; ++i) {
        const btWheelInfo& wheel = vehicle.getWheelInfo(i);
        const btVector3 from = chassis * wheel.m_chassisConnectionPointCS;
        const btVector3 to = from + chassis.getBasis() * wheel.m_wheelDirectionCS *
                                        (wheel.getSuspensionRestLength() + wheel.m_wheelsRadius);
        low.setMin(from);
        low.setMin(to);
        high.setMax(from);
        high.setMax(to);
    }
    const btVector3 slack(0.01f, 0.01f, 0.01f);
    low -= slack;
    high += slack;
    // No ray is cast with this callback, so its ends can be zero; the mask and the ignored chassis
    // matter.
    const FilteredRayCallback filter(btVector3(0, 0, 0), btVector3(0, 0, 0), _groundMask, &_chassis);
    size_t count = 0;
    if (_nearby.Find(_world, _layoutVersion, filter, low, high, _candidates, count)) {
        _candidateCount = static_cast<int>(count);
        _isGathered = true;
        return;
    }
    BroadphaseGatherer gatherer(filter, _candidates);
    _world.getBroadphase()->aabbTest(low, high, gatherer);
    _candidateCount = static_cast<int>(gatherer.Count);
    // A full gatherer may have left objects out, so its list is not used and castRay walks the
    // world.
    _isGathered = !gatherer.IsFull;
}

void* GroundRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    FilteredRayCallback callback(from, to, _groundMask, &_chassis);
    if (_isGathered) {
        for (int i = 0; i < _candidateCount; ++i) {
            const btCollisionObject* object = _candidates[static_cast<size_t>(i)];
            const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
            // Starts at the closest hit so far: after a hit at 0.4, an object whose bounds the ray
            // enters at 0.6 is skipped.
            btScalar fraction = callback.m_closestHitFraction;
            btVector3 normal;
            if (proxy == nullptr ||
                !btRayAabb(from, to, proxy->m_aabbMin, proxy->m_aabbMax, fraction, normal)) {
                continue;
            }
            LevelCover::RayTestObject(*object, from, to, callback);
        }
    } else {
        _world.rayTest(from, to, callback);
    }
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
