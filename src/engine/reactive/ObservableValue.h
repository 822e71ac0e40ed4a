#pragma once

#include <functional>
#include <utility>

#include "engine/reactive/CallbackList.h"

namespace engine {

// A value holder whose subscribers are called when it is set to a different value. SetAndForceNotify
// calls them even when the value is unchanged. Subscribing delivers the current value at once.
// A subscriber may set the value again: that change is delivered to everyone after the current delivery
// ends (several such changes fold into one delivery of the latest value), so every subscriber hears the
// changes in order and the last value it sees is the holder's value. Main thread only.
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

    [[nodiscard]] Subscription Subscribe(std::function<void(const T&)> callback) {
        callback(_value);
        return _callbacks.Add(std::move(callback));
    }

    size_t SubscriberCount() const { return _callbacks.Count(); }

  private:
    void Notify() {
        if (_isNotifying) {
            _isPending = true;
            return;
        }
        _isNotifying = true;
        do {
            _isPending = false;
            const T copy = _value;  // a subscriber may set the value again
            _callbacks.Invoke(copy);
        } while (_isPending);
        _isNotifying = false;
    }

    T _value{};
    bool _isNotifying = false;
    bool _isPending = false;
    CallbackList<const T&> _callbacks;
};

}  // namespace engine
