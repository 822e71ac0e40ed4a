#pragma once

#include <memory>

namespace engine {

class LifetimeToken;

// A pointer to an object that may be gone by the time it is used: `Get()` yields the object while the
// LifetimeToken it came from lives, null after. Made by `LifetimeToken::HandleTo`; default-made, always
// null. Copies and checks never allocate. It does not keep the object alive: use the pointer at once.
template <typename T>
class WeakHandle {
  public:
    WeakHandle() = default;

    T* Get() const { return _target.lock().get(); }

  private:
    friend class LifetimeToken;
    // Shares the token's count but points at the object (an aliasing pointer): no allocation of its own.
    explicit WeakHandle(std::weak_ptr<T> target) : _target(std::move(target)) {}
    std::weak_ptr<T> _target;
};

}  // namespace engine
