#pragma once

#include <cstdint>
#include <functional>

#include "ui/AbstractUiSetup.h"

namespace zrv {

// The rate-us window's record.
struct RateUsWindowSetup : AbstractUiSetup {
    // The player gave this many stars.
    std::function<void(int32_t)> OnGameRate;
    std::function<void()> OnCloseWithoutRate;
    int32_t InitialRate = 0;
};

}  // namespace zrv
