#pragma once

#include <cassert>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/reactive/CallbackList.h"

namespace engine {

// A typed, synchronous publish/subscribe hub. Fire delivers on the calling thread to every current
// subscriber of that signal type, in subscription order, and returns after the last one. A handler may
// subscribe or unsubscribe handlers (itself included) during a delivery; one unsubscribed is not called
// by later firings. Firing a signal nobody listens to does nothing. Main thread only.
class SignalBus {
  public:
    SignalBus() = default;
    SignalBus(const SignalBus&) = delete;
    SignalBus& operator=(const SignalBus&) = delete;

    // Declares a signal type. `isOptionalSubscriber` only documents intent: a missing subscriber is
    // never an error for any signal.
    template <typename S>
    void DeclareSignal(bool isOptionalSubscriber = false) {
        Channel<S>& channel = GetOrCreate<S>();
        channel.IsDeclared = true;
        channel.IsOptionalSubscriber = isOptionalSubscriber;
    }

    template <typename S>
    [[nodiscard]] bool IsDeclared() const {
        const Channel<S>* channel = Find<S>();
        return channel != nullptr && channel->IsDeclared;
    }

    template <typename S>
    [[nodiscard]] Subscription Subscribe(std::function<void(const S&)> handler) {
        Channel<S>& channel = GetOrCreate<S>();
        assert(channel.IsDeclared && "signal subscribed before it was declared");
        return channel.Handlers.Add(std::move(handler));
    }

    // A handler that takes no argument.
    template <typename S>
    [[nodiscard]] Subscription SubscribeNoArgs(std::function<void()> handler) {
        return Subscribe<S>([h = std::move(handler)](const S&) { h(); });
    }

    static void Unsubscribe(Subscription& subscription) { subscription.Dispose(); }

    template <typename S>
    void Fire(const S& signal) {
        Channel<S>* channel = Find<S>();
        assert(channel != nullptr && channel->IsDeclared && "signal fired before it was declared");
        if (channel == nullptr) {
            return;
        }
        channel->Handlers.Invoke(signal);
    }

    template <typename S>
    size_t SubscriberCount() const {
        const Channel<S>* channel = Find<S>();
        return channel == nullptr ? 0 : channel->Handlers.Count();
    }

  private:
    struct ChannelBase {
        virtual ~ChannelBase() = default;
        bool IsDeclared = false;
        bool IsOptionalSubscriber = false;
    };
    template <typename S>
    struct Channel : ChannelBase {
        CallbackList<const S&> Handlers;
    };

    static size_t NextTypeId() {
        static size_t next = 0;
        return next++;
    }
    template <typename S>
    static size_t TypeId() {
        static const size_t id = NextTypeId();
        return id;
    }

    template <typename S>
    Channel<S>* Find() const {
        const size_t id = TypeId<S>();
        return id < _channels.size() ? static_cast<Channel<S>*>(_channels[id].get()) : nullptr;
    }
    template <typename S>
    Channel<S>& GetOrCreate() {
        const size_t id = TypeId<S>();
        if (id >= _channels.size()) {
            _channels.resize(id + 1);
        }
        if (!_channels[id]) {
            _channels[id] = std::make_unique<Channel<S>>();
        }
        return *static_cast<Channel<S>*>(_channels[id].get());
    }

    std::vector<std::unique_ptr<ChannelBase>> _channels;
};

}  // namespace engine
