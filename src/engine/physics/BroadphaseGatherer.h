#pragma once

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>

#include <span>

#include "engine/physics/FilteredRayCallback.h"

class btCollisionObject;

namespace engine {

// Collects, into the caller's buffer, the objects whose broadphase bounds meet a box, through a ray
// callback's filter: one walk of the broadphase for several short rays that then test only these. Stops
// and says so when the buffer is full (the rays must then walk the world). Allocation-free.
struct BroadphaseGatherer : btBroadphaseAabbCallback {
    BroadphaseGatherer(const FilteredRayCallback& filter, std::span<const btCollisionObject*> found)
        : Filter(filter), Found(found) {}

    bool process(const btBroadphaseProxy* proxy) override {
        if (!Filter.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) {
            return true;
        }
        if (Count == Found.size()) {
            IsFull = true;
            return false;
        }
        Found[Count++] = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return true;
    }

    const FilteredRayCallback& Filter;
    std::span<const btCollisionObject*> Found;
    size_t Count = 0;
    bool IsFull = false;
};

}  // namespace engine
