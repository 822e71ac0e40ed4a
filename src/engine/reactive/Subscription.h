#pragma once

#include <functional>
#include <utility>

namespace engine {

// An RAII handle to something cancellable: a signal or value subscription, a timer, a tick, a next-frame
// call. Disposing (or destroying) the handle cancels it; cancelling after the source is gone is safe.
// Move-only.
class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : _cancel(std::move(cancel)) {}
    ~Subscription() { Dispose(); }

    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept : _cancel(std::exchange(other._cancel, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Dispose();
            _cancel = std::exchange(other._cancel, nullptr);
        }
        return *this;
    }

    void Dispose() {
        if (_cancel) {
            auto cancel = std::exchange(_cancel, nullptr);
            cancel();
        }
    }
    // Forgets the handle without cancelling: the subscription then lives as long as its source.
    void Release() { _cancel = nullptr; }
    [[nodiscard]] bool IsActive() const { return static_cast<bool>(_cancel); }

  private:
    std::function<void()> _cancel;
};

}  // namespace engine
