#pragma once

#include <memory>

#include "engine/reactive/WeakHandle.h"

namespace engine {

// Says whether its owner still lives, to callbacks that may outlive it (window answers, video outcomes,
// posted events). The owner keeps the token as a member and hands out watches or weak handles; they expire
// when the token is destroyed. Declare it as the owner's last member, so it expires before the other
// members go. Making a token allocates once; watches and handles copy and check without allocating.
// Neither copyable nor movable: a token belongs to one object at one address.
class LifetimeToken {
  public:
    // A view of the token that outlives it: alive until the token is destroyed. Default-made: never alive.
    class Watch {
      public:
        Watch() = default;
        bool IsAlive() const { return !_state.expired(); }

      private:
        friend class LifetimeToken;
        explicit Watch(std::weak_ptr<const void> state) : _state(std::move(state)) {}
        std::weak_ptr<const void> _state;
    };

    LifetimeToken() : _state(std::make_shared<char>()) {}
    LifetimeToken(const LifetimeToken&) = delete;
    LifetimeToken& operator=(const LifetimeToken&) = delete;

    Watch MakeWatch() const { return Watch(_state); }
    // A handle to `owner` (the object holding this token, or a part of it) that yields null once the
    // token is gone.
    template <typename T>
    WeakHandle<T> HandleTo(T& owner) const {
        return WeakHandle<T>(std::weak_ptr<T>(std::shared_ptr<T>(_state, &owner)));
    }

  private:
    std::shared_ptr<const void> _state;
};

}  // namespace engine
