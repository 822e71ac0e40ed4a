#include "engine/physics/GroundRaycaster.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <LinearMath/btAabbUtil2.h>

#include <span>

#include "engine/physics/BroadphaseGatherer.h"
#include "engine/physics/FilteredRayCallback.h"
#include "engine/physics/LevelCover.h"

namespace engine {

void GroundRaycaster::GatherGround(const btRaycastVehicle& vehicle) {
    _isGathered = false;
    const int wheels = vehicle.getNumWheels();
    if (wheels == 0) {
        return;
    }
    // The rays as the vehicle casts them: from each wheel's mount along its suspension, rest length plus
    // radius long, with the chassis where it stands before the step.
    const btTransform& chassis = vehicle.getChassisWorldTransform();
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
    const bool isInKeptBox = low.x() >= _keptLow.x() && low.y() >= _keptLow.y() && low.z() >= _keptLow.z() &&
                             high.x() <= _keptHigh.x() && high.y() <= _keptHigh.y() &&
                             high.z() <= _keptHigh.z();
    if (_keptVersion != _layoutVersion || (!_isKept && !_isRefused) || (_isKept && !isInKeptBox)) {
        Keep(low, high);
    }
    if (_isKept) {
        // The broadphase's own test of each object against the box, as its walk makes it.
        const btDbvtVolume box = btDbvtVolume::FromMM(low, high);
        _candidateCount = 0;
        for (int i = 0; i < _keptCount; ++i) {
            const btCollisionObject* object = _kept[static_cast<size_t>(i)];
            const auto* proxy = static_cast<const btDbvtProxy*>(object->getBroadphaseHandle());
            if (proxy != nullptr && proxy->leaf != nullptr && Intersect(proxy->leaf->volume, box)) {
                _candidates[static_cast<size_t>(_candidateCount++)] = object;
            }
        }
        _isGathered = true;
        return;
    }
    const FilteredRayCallback filter(btVector3(0, 0, 0), btVector3(0, 0, 0), _groundMask, &_chassis);
    BroadphaseGatherer gatherer(filter, _candidates);
    _world.getBroadphase()->aabbTest(low, high, gatherer);
    _candidateCount = static_cast<int>(gatherer.Count);
    _isGathered = !gatherer.IsFull;
}

void GroundRaycaster::Keep(const btVector3& low, const btVector3& high) {
    _isKept = false;
    // Refused for this layout: the bodies and their filters change only with it.
    _isRefused = MayMovingBodyBeGround();
    _keptVersion = _layoutVersion;
    if (_isRefused) {
        return;
    }
    const FilteredRayCallback filter(btVector3(0, 0, 0), btVector3(0, 0, 0), _groundMask, &_chassis);
    const btVector3 reach(KEPT_REACH, KEPT_REACH, KEPT_REACH);
    BroadphaseGatherer gatherer(filter, _kept);
    _world.getBroadphase()->aabbTest(low - reach, high + reach, gatherer);
    if (gatherer.IsFull) {
        return;
    }
    _keptCount = static_cast<int>(gatherer.Count);
    for (int i = 0; i < _keptCount; ++i) {
        if (!_kept[static_cast<size_t>(i)]->isStaticObject()) {
            return;
        }
    }
    _keptLow = low - reach;
    _keptHigh = high + reach;
    _isKept = true;
}

bool GroundRaycaster::MayMovingBodyBeGround() const {
    const FilteredRayCallback filter(btVector3(0, 0, 0), btVector3(0, 0, 0), _groundMask, &_chassis);
    const btAlignedObjectArray<btRigidBody*>& bodies = _world.getNonStaticRigidBodies();
    for (int i = 0; i < bodies.size(); ++i) {
        btBroadphaseProxy* proxy = bodies[i]->getBroadphaseHandle();
        if (proxy != nullptr && filter.needsCollision(proxy)) {
            return true;
        }
    }
    return false;
}

void* GroundRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    FilteredRayCallback callback(from, to, _groundMask, &_chassis);
    if (_isGathered) {
        for (int i = 0; i < _candidateCount; ++i) {
            const btCollisionObject* object = _candidates[static_cast<size_t>(i)];
            const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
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
