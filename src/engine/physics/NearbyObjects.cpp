/*
 * Finds the filtered objects near a box from a small cache, walking the broadphase only when the
 * cache does not cover the question. Find has Keep rebuild the lists when the layout, the filter
 * or the box no longer fits, then tests each kept object's present broadphase bounds against the
 * asked box. If a rebuild overflows, nothing counts as kept and Find returns false.
 */
#include "engine/physics/NearbyObjects.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "engine/physics/BroadphaseGatherer.h"
#include "engine/physics/FilteredRayCallback.h"

namespace engine {
namespace {

// The broadphase's own test of an object against a box, as its walk makes it.
bool IsNear(const btCollisionObject& object, const btDbvtVolume& box) {
    // The cast relies on the world's broadphase being a btDbvtBroadphase, whose proxies are of
    // this type. An object without a proxy or leaf counts as not near.
    const auto* proxy = static_cast<const btDbvtProxy*>(object.getBroadphaseHandle());
    return proxy != nullptr && proxy->leaf != nullptr && Intersect(proxy->leaf->volume, box);
}

}  // namespace

bool NearbyObjects::Find(btDiscreteDynamicsWorld& world, uint64_t layoutVersion,
                         const FilteredRayCallback& filter, const btVector3& low, const btVector3& high,
                         std::span<const btCollisionObject*> found, size_t& count) {
    if (!IsKeptFor(layoutVersion, filter, low, high)) {
        Keep(world, layoutVersion, filter, low, high);
        if (!_isKept) {
            return false;
        }
    }
    const btDbvtVolume box = btDbvtVolume::FromMM(low, high);
    // Counted apart from the caller's count, which must stay as it was if the buffer fills, even
    // though entries beyond it may have been written by then.
    size_t added = count;
    for (size_t i = 0; i < _standingCount + _movingCount; ++i) {
        // One index runs through both lists: with 3 standing objects, i = 3 is _moving[0].
        const btCollisionObject* object = i < _standingCount ? _standing[i] : _moving[i - _standingCount];
        if (!IsNear(*object, box)) {
            continue;
        }
        if (added == found.size()) {
            return false;
        }
        found[added++] = object;
    }
    count = added;
    return true;
}

bool NearbyObjects::IsKeptFor(uint64_t layoutVersion, const FilteredRayCallback& filter, const btVector3& low,
                              const btVector3& high) const {
    // Both lists were filtered with the mask and ignored object, so these must match too. The
    // asked box must lie wholly inside the walked one: a walk for a low x of 10 reaches down to 4,
    // which still serves 4.5 but not 3.9.
    return _isKept && _version == layoutVersion && _mask == filter.LayerMask() &&
           _ignored == filter.Ignored() && low.x() >= _low[0] && low.y() >= _low[1] && low.z() >= _low[2] &&
           high.x() <= _high[0] && high.y() <= _high[1] && high.z() <= _high[2];
}

void NearbyObjects::Keep(btDiscreteDynamicsWorld& world, uint64_t layoutVersion,
                         const FilteredRayCallback& filter, const btVector3& low, const btVector3& high) {
    // Set again only at the very end, so each early return leaves a keep that the next Find will
    // rebuild.
    _isKept = false;
    _version = layoutVersion;
    _mask = filter.LayerMask();
    _ignored = filter.Ignored();
    // The movers that may pass: their bounds change with every step, so they are tested every time.
    _movingCount = 0;
    const btAlignedObjectArray<btRigidBody*>& bodies = world.getNonStaticRigidBodies();
    for (int i = 0; i < bodies.size(); ++i) {
        btBroadphaseProxy* proxy = bodies[i]->getBroadphaseHandle();
        if (proxy == nullptr || !filter.needsCollision(proxy)) {
            continue;
        }
        if (_movingCount == MOVING_CAPACITY) {
            return;
        }
        _moving[_movingCount++] = bodies[i];
    }
    // The standing ones near the wider box; whatever moves by itself among them is listed above.
    const btVector3 reach(REACH, REACH, REACH);
    // The walk meets moving bodies as well, so it gets room for both kinds; otherwise movers could
    // crowd out standing objects.
    std::array<const btCollisionObject*, STANDING_CAPACITY + MOVING_CAPACITY> walked{};
    BroadphaseGatherer gatherer(filter, walked);
    world.getBroadphase()->aabbTest(low - reach, high + reach, gatherer);
    if (gatherer.IsFull) {
        return;
    }
    _standingCount = 0;
    for (size_t i = 0; i < gatherer.Count; ++i) {
        // Keeping a mover here would make Find report it twice.
        if (!walked[i]->isStaticObject()) {
            continue;
        }
        if (_standingCount == STANDING_CAPACITY) {
            return;
        }
        _standing[_standingCount++] = walked[i];
    }
    const btVector3 walkedLow = low - reach;
    const btVector3 walkedHigh = high + reach;
    _low = {walkedLow.x(), walkedLow.y(), walkedLow.z()};
    _high = {walkedHigh.x(), walkedHigh.y(), walkedHigh.z()};
    _isKept = true;
}

}  // namespace engine
