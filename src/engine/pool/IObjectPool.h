#pragma once

#include <string>

namespace engine {

class GameObject;

// The side of a pool its objects see: they keep it at spawn to return themselves later.
class IObjectPool {
  public:
    virtual ~IObjectPool() = default;
    // Returns a spawned object to the pool (OnDespawned, deactivated, back under the group). False, with a
    // log line, when the object is not currently spawned from this pool; nothing changes then.
    virtual bool Despawn(GameObject& object) = 0;
    virtual const std::string& GroupName() const = 0;
};

}  // namespace engine
