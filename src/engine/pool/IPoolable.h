#pragma once

namespace engine {

class IObjectPool;

// Implemented by the product component of a pooled template. The pool calls OnSpawned after activating
// the object and OnDespawned before deactivating it. A life starts a fresh DisposableBag in OnSpawned and
// disposes it in OnDespawned. Main thread.
template <typename TParams>
class IPoolable {
  public:
    virtual ~IPoolable() = default;
    virtual void OnSpawned(const TParams& params, IObjectPool& pool) = 0;
    virtual void OnDespawned() = 0;
};

}  // namespace engine
