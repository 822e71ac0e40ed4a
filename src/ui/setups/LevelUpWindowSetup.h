#pragma once

#include <functional>

#include "ui/AbstractUiSetup.h"

namespace zrv {

// The level-up window's record.
struct LevelUpWindowSetup : AbstractUiSetup {
    // The level-up reward in money units, before any video bonus.
    float Reward = 0.0f;
    // True when the player pressed the video button, false when the window was closed without it.
    std::function<void(bool)> OnClosed;
};

}  // namespace zrv
