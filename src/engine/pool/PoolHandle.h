#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class GameObject;

// The slots of one pool, shared with its handles.
template <typename T>
struct PoolSlots {
    struct Slot {
        GameObject* Object = nullptr;
        T* Product = nullptr;
        uint32_t Generation = 0;  // bumped at every despawn
        bool IsInUse = false;
    };
    std::vector<Slot> Slots;
};

// A handle to one life of a pooled object: it resolves to the object while that life lasts and to null
// once the object has been despawned (even after it was spawned again for someone else) or the pool is
// gone. Cheap to copy. Main thread.
template <typename T>
class PoolHandle {
  public:
    PoolHandle() = default;
    PoolHandle(std::weak_ptr<const PoolSlots<T>> slots, uint32_t index, uint32_t generation)
        : _slots(std::move(slots)), _index(index), _generation(generation) {}

    T* Get() const {
        const std::shared_ptr<const PoolSlots<T>> slots = _slots.lock();
        if (!slots || _index >= slots->Slots.size()) {
            return nullptr;
        }
        const auto& slot = slots->Slots[_index];
        return slot.IsInUse && slot.Generation == _generation ? slot.Product : nullptr;
    }
    [[nodiscard]] bool IsValid() const { return Get() != nullptr; }
    explicit operator bool() const { return IsValid(); }
    void Reset() { *this = PoolHandle(); }

    bool operator==(const PoolHandle& other) const {
        return !_slots.owner_before(other._slots) && !other._slots.owner_before(_slots) &&
               _index == other._index && _generation == other._generation;
    }

  private:
    std::weak_ptr<const PoolSlots<T>> _slots;
    uint32_t _index = 0;
    uint32_t _generation = 0;
};

}  // namespace engine
