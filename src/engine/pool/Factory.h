#pragma once

#include <tuple>

#include "engine/pool/ObjectPool.h"

namespace engine {

// Makes products from a parameter record by taking them from a pool. Bind it with
// `container.BindSingle<Factory<P, T>>()` (or a class derived from it) next to the pool.
template <typename TParams, typename TProduct>
class Factory {
  public:
    using Dependencies = std::tuple<ObjectPool<TParams, TProduct>&>;

    explicit Factory(ObjectPool<TParams, TProduct>& pool) : _pool(pool) {}

    TProduct& Create(const TParams& params) { return _pool.Spawn(params); }
    ObjectPool<TParams, TProduct>& Pool() const { return _pool; }

  private:
    ObjectPool<TParams, TProduct>& _pool;
};

}  // namespace engine
