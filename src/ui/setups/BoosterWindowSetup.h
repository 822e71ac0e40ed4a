#pragma once

#include <functional>

#include "common/BoosterType.h"
#include "ui/AbstractUiSetup.h"

namespace zrv {

// The booster offer window's record.
struct BoosterWindowSetup : AbstractUiSetup {
    zrv::BoosterType BoosterType = zrv::BoosterType::Undefined;
    // True when the player pressed the get button, false when the window was closed without it.
    std::function<void(bool)> OnClosed;
};

}  // namespace zrv
