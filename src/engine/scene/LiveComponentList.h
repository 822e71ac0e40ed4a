#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

// The components of one per-frame hook that may be live (started, enabled, their object active), in the
// order they were added to the scene. A walk checks each entry again when it reaches it, so the list may
// hold a few that have since gone inactive (dropped before the next walk); one that comes back to life
// during a walk is inserted in its place and visited if it comes after the one being called. That is the
// order and the visibility of a walk over every component of the scene, without the inactive ones.
class LiveComponentList {
  public:
    // `bit` marks membership in Component::_listedIn: one bit per list.
    explicit LiveComponentList(uint8_t bit) : _bit(bit) {}

    // Listed once; a no-op for a component already in the list.
    void Add(Component& component);
    // Takes a component out for good (it is being destroyed); never during a walk.
    void Remove(Component& component);
    // Some member went inactive: drop the inactive ones before the next walk.
    void MarkStale() { _isStale = true; }
    void Clear();
    [[nodiscard]] bool IsWalking() const { return _isWalking; }
    size_t Size() const { return _items.size(); }

    template <typename F>
    void Walk(F&& f) {
        if (_isStale) {
            DropInactive();
        }
        _isWalking = true;
        for (_cursor = 0; _cursor < _items.size(); ++_cursor) {
            Component* c = _items[_cursor];
            if (c->_isStarted && c->IsActiveAndEnabled()) {
                f(*c);
            }
        }
        _isWalking = false;
    }

  private:
    static bool Earlier(const Component* a, const Component* b);
    void DropInactive();

    std::vector<Component*> _items;
    size_t _cursor = 0;
    uint8_t _bit;
    bool _isWalking = false;
    bool _isStale = false;
};

}  // namespace engine
