#pragma once

#include <functional>

#include "common/Money.h"
#include "ui/AbstractUiSetup.h"

namespace zrv {

// The investment window's record.
struct InvestmentWindowSetup : AbstractUiSetup {
    // The amount on offer.
    Money Reward;
    // True when the player pressed the get button, false when the window was closed without it.
    std::function<void(bool)> OnClosed;
};

}  // namespace zrv
