#pragma once

#include <cassert>
#include <vector>

#include "engine/math/Random.h"

namespace zrv {

namespace CollectionUtils {

// The element at a uniformly random index in [0, count). The list must not be empty.
template <typename T>
const T& GetRandomElement(const std::vector<T>& list) {
    assert(!list.empty() && "random element of an empty list");
    return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}
template <typename T>
T& GetRandomElement(std::vector<T>& list) {
    assert(!list.empty() && "random element of an empty list");
    return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

}  // namespace CollectionUtils

}  // namespace zrv
