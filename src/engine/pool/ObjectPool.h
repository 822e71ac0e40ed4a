#pragma once

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/pool/IObjectPool.h"
#include "engine/pool/IPoolable.h"
#include "engine/pool/PoolHandle.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

namespace engine {

// How a pool is set up.
struct PoolSettings {
    engine::Template Template;  // its root carries the product component
    size_t InitialSize = 0;     // copies made at set-up, before the first request
    std::string GroupName;      // the scene root object the copies live under
};

// A pool of template copies with product component TProduct, spawned with a TParams record. Set-up
// creates the group object (no offset, rotation or scale) and InitialSize inactive copies under it,
// each injected by the container. Spawn takes a free copy (the most recently returned first) or makes a
// new one when all are in use (no maximum), activates it and calls OnSpawned(params, pool). Despawn calls
// OnDespawned, deactivates the copy and puts it back under the group. Pooled objects must never be
// destroyed by anyone else. Main thread.
template <typename TParams, typename TProduct>
class ObjectPool : public IObjectPool {
    static_assert(std::is_base_of_v<Component, TProduct>, "the product is a component of the template root");

  public:
    using Params = TParams;
    using Product = TProduct;

    ObjectPool(Container& container, PoolSettings settings)
        : _container(container),
          _settings(std::move(settings)),
          _slots(std::make_shared<PoolSlots<TProduct>>()),
          _group(container.GetScene().CreateObject(_settings.GroupName)) {
        _slots->Slots.reserve(_settings.InitialSize);
        _free.reserve(_settings.InitialSize);
        for (size_t i = 0; i < _settings.InitialSize; ++i) {
            _free.push_back(Grow());
        }
    }
    ~ObjectPool() override = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    TProduct& Spawn(const TParams& params) {
        uint32_t index;
        if (_free.empty()) {
            index = Grow();
        } else {
            index = _free.back();
            _free.pop_back();
        }
        auto& slot = _slots->Slots[index];
        slot.IsInUse = true;
        TProduct& product = *slot.Product;
        slot.Object->SetActive(true);
        if constexpr (std::is_base_of_v<IPoolable<TParams>, TProduct>) {
            static_cast<IPoolable<TParams>&>(product).OnSpawned(params, *this);
        }
        return product;
    }

    bool Despawn(TProduct& product) {
        return DespawnSlot(FindSlot(&product.GetGameObject()), product.GetGameObject());
    }
    bool Despawn(GameObject& object) override { return DespawnSlot(FindSlot(&object), object); }
    bool Despawn(const PoolHandle<TProduct>& handle) {
        TProduct* product = handle.Get();
        return product != nullptr && Despawn(*product);
    }

    // A handle to the current life of a spawned product; an empty handle when it is not spawned.
    PoolHandle<TProduct> HandleOf(const TProduct& product) const {
        const int index = FindSlot(&product.GetGameObject());
        if (index < 0 || !_slots->Slots[static_cast<size_t>(index)].IsInUse) {
            return {};
        }
        return {_slots, static_cast<uint32_t>(index), _slots->Slots[static_cast<size_t>(index)].Generation};
    }

    const std::string& GroupName() const override { return _settings.GroupName; }
    GameObject& Group() const { return _group; }
    // Every copy the pool made.
    size_t Size() const { return _slots->Slots.size(); }
    size_t ActiveCount() const { return Size() - _free.size(); }
    size_t FreeCount() const { return _free.size(); }

  private:
    uint32_t Grow() {
        GameObject& copy = _container.InstantiateTemplate(_settings.Template, &_group, false);
        TProduct* product = copy.GetComponent<TProduct>();
        if (product == nullptr) {
            Log::Error("Pool \"{}\": the template \"{}\" has no product component.", _settings.GroupName,
                       _settings.Template.Name);
            assert(false && "pooled template without its product component");
            std::abort();
        }
        _slots->Slots.push_back({&copy, product, 0, false});
        if (_free.capacity() < _slots->Slots.size()) {
            _free.reserve(_slots->Slots.capacity());  // despawning never allocates
        }
        return static_cast<uint32_t>(_slots->Slots.size() - 1);
    }

    int FindSlot(const GameObject* object) const {
        const auto& slots = _slots->Slots;
        for (size_t i = 0; i < slots.size(); ++i) {
            if (slots[i].Object == object) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    [[nodiscard]] bool DespawnSlot(int index, const GameObject& object) {
        if (index < 0 || !_slots->Slots[static_cast<size_t>(index)].IsInUse) {
            Log::Error("Pool \"{}\": \"{}\" is not spawned from this pool; not returned.",
                       _settings.GroupName, object.Name());
            return false;
        }
        // The life ends before OnDespawned runs: handles go stale and a second despawn is refused.
        auto& slot = _slots->Slots[static_cast<size_t>(index)];
        slot.IsInUse = false;
        ++slot.Generation;
        TProduct* product = slot.Product;
        GameObject* copy = slot.Object;
        if constexpr (std::is_base_of_v<IPoolable<TParams>, TProduct>) {
            static_cast<IPoolable<TParams>&>(*product).OnDespawned();
        }
        copy->SetActive(false);
        copy->SetParent(&_group);
        _free.push_back(static_cast<uint32_t>(index));
        return true;
    }

    Container& _container;
    PoolSettings _settings;
    std::shared_ptr<PoolSlots<TProduct>> _slots;
    GameObject& _group;
    std::vector<uint32_t> _free;  // indices of copies in the pool, most recently returned last
};

// Binds a pool (TPool is ObjectPool<P, T> or a class derived from it) as a single the container sets up
// on first use or at Initialize, under its own type and, for a derived pool, under its ObjectPool base.
template <typename TPool>
void BindPool(Container& container, PoolSettings settings) {
    using Base = ObjectPool<typename TPool::Params, typename TPool::Product>;
    auto make = [settings = std::move(settings)](Container& c) {
        return std::make_unique<TPool>(c, settings);
    };
    if constexpr (std::is_same_v<TPool, Base>) {
        container.BindSingleFrom<TPool>(std::move(make));
    } else {
        container.BindSingleFrom<TPool, Base>(std::move(make));
    }
}

}  // namespace engine
