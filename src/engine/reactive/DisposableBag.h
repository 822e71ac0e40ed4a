#pragma once

#include <vector>

#include "engine/reactive/Subscription.h"

namespace engine {

// A per-object collection of subscriptions, timers and ticks; disposing the bag cancels them all. Pooled
// objects start a new bag at every spawn and dispose it at despawn.
class DisposableBag {
  public:
    DisposableBag() = default;
    ~DisposableBag() { Dispose(); }
    DisposableBag(const DisposableBag&) = delete;
    DisposableBag& operator=(const DisposableBag&) = delete;
    DisposableBag(DisposableBag&&) = default;
    DisposableBag& operator=(DisposableBag&&) = default;

    void Add(Subscription subscription) { _items.push_back(std::move(subscription)); }
    DisposableBag& operator+=(Subscription subscription) {
        Add(std::move(subscription));
        return *this;
    }

    // Cancels in reverse order of addition.
    void Dispose() {
        while (!_items.empty()) {
            Subscription last = std::move(_items.back());
            _items.pop_back();
            last.Dispose();
        }
    }
    size_t Count() const { return _items.size(); }

  private:
    std::vector<Subscription> _items;
};

}  // namespace engine
