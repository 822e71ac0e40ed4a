#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/scene/Component.h"

namespace engine {

// The per-frame hooks a component class defines, found when it is added: the frame walks only the
// components that define a hook, so the many that define none (widgets, colliders, pooled cars at rest)
// cost nothing per frame.
namespace ComponentHooks {

inline constexpr uint8_t START = 1;
inline constexpr uint8_t FIXED_UPDATE = 2;
inline constexpr uint8_t UPDATE = 4;
inline constexpr uint8_t LATE_UPDATE = 8;
inline constexpr uint8_t PER_FRAME = FIXED_UPDATE | UPDATE | LATE_UPDATE;

// True unless T inherits `Component`'s own empty hook. A hook that cannot be named from here (private,
// overloaded) counts as defined: walking a component in vain is only slower, skipping one would be wrong.
template <typename T>
constexpr bool DefinesStart() {
    if constexpr (requires { &T::Start; }) {
        return !std::is_same_v<decltype(&T::Start), void (Component::*)()>;
    } else {
        return true;
    }
}

template <typename T>
constexpr bool DefinesFixedUpdate() {
    if constexpr (requires { &T::FixedUpdate; }) {
        return !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)(float)>;
    } else {
        return true;
    }
}

template <typename T>
constexpr bool DefinesUpdate() {
    if constexpr (requires { &T::Update; }) {
        return !std::is_same_v<decltype(&T::Update), void (Component::*)(float)>;
    } else {
        return true;
    }
}

template <typename T>
constexpr bool DefinesLateUpdate() {
    if constexpr (requires { &T::LateUpdate; }) {
        return !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)(float)>;
    } else {
        return true;
    }
}

template <typename T>
constexpr uint8_t Of() {
    return static_cast<uint8_t>(
        (DefinesStart<T>() ? START : 0) | (DefinesFixedUpdate<T>() ? FIXED_UPDATE : 0) |
        (DefinesUpdate<T>() ? UPDATE : 0) | (DefinesLateUpdate<T>() ? LATE_UPDATE : 0));
}

}  // namespace ComponentHooks
}  // namespace engine
