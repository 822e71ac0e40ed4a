/*
 * Keeps the components of one hook sorted by `_order`, and allows additions while the list is
 * being walked. A bit in each component's `_listedIn` records membership, so a repeated Add or
 * Remove ends at once. Components that stop running stay listed until DropInactive sweeps them out
 * at the start of a walk.
 */
#include "engine/scene/LiveComponentList.h"

#include <algorithm>
#include <cassert>

namespace engine {

bool LiveComponentList::Earlier(const Component* a, const Component* b) {
    return a->_order < b->_order;
}

void LiveComponentList::Add(Component& component) {
    if ((component._listedIn & _bit) != 0) {
        return;
    }
    component._listedIn = static_cast<uint8_t>(component._listedIn | _bit);
    const auto at = std::lower_bound(_items.begin(), _items.end(), &component, Earlier);
    const size_t index = static_cast<size_t>(at - _items.begin());
    _items.insert(at, &component);
    // In place before the one being called: the walk goes on after that one, not at it again.
    if (_isWalking && index <= _cursor) {
        // With the cursor at 2, an insert at index 1 pushes the component being called to 3, and
        // the cursor follows it.
        ++_cursor;
    }
}

void LiveComponentList::Remove(Component& component) {
    if ((component._listedIn & _bit) == 0) {
        return;
    }
    assert(!_isWalking && "components are destroyed between walks");
    component._listedIn = static_cast<uint8_t>(component._listedIn & ~_bit);
    const auto at = std::lower_bound(_items.begin(), _items.end(), &component, Earlier);
    if (at != _items.end() && *at == &component) {
        _items.erase(at);
    }
}

void LiveComponentList::Clear() {
    for (Component* c : _items) {
        c->_listedIn = static_cast<uint8_t>(c->_listedIn & ~_bit);
    }
    _items.clear();
    _isStale = false;
}

void LiveComponentList::DropInactive() {
    _isStale = false;
    std::erase_if(_items, [this](Component* c) {
        if (c->_isStarted && c->IsActiveAndEnabled()) {
            return false;
        }
        // Without clearing the bit, Add would ignore the component when it wakes again.
        c->_listedIn = static_cast<uint8_t>(c->_listedIn & ~_bit);
        return true;
    });
}

}  // namespace engine
