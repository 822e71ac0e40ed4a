#pragma once

#include <functional>
#include <utility>

#include "engine/reactive/CallbackList.h"

namespace engine {

// A value holder whose subscribers are called when it is set to a different value. SetAndForceNotify
// calls them even when the value is unchanged. Subscribing delivers the current value at once.
// Main thread only.
template <typename T>
class ObservableValue {
public:
    ObservableValue() = default;
    explicit ObservableValue(T initial) : _value(std::move(initial)) {}
    ObservableValue(const ObservableValue&) = delete;
    ObservableValue& operator=(const ObservableValue&) = delete;

    const T& Value() const { return _value; }

    void Set(const T& value) {
        if (_value == value) {
            return;
        }
        _value = value;
        Notify();
    }

    void SetAndForceNotify(const T& value) {
        _value = value;
        Notify();
    }

    Subscription Subscribe(std::function<void(const T&)> callback) {
        callback(_value);
        return _callbacks.Add(std::move(callback));
    }

    size_t SubscriberCount() const { return _callbacks.Count(); }

private:
    void Notify() {
        const T copy = _value;  // a subscriber may set the value again
        _callbacks.Invoke(copy);
    }

    T _value{};
    CallbackList<const T&> _callbacks;
};

}  // namespace engine
