#pragma once

#include <chrono>
#include <functional>

#include "common/Money.h"
#include "ui/AbstractUiSetup.h"

namespace zrv {

// The welcome-back (offline income) window's record.
struct WelcomeBackWindowSetup : AbstractUiSetup {
    // The offline income before any doubling.
    Money Reward;
    // The whole time away, not capped (any chrono duration converts to it).
    std::chrono::duration<double> OfflineTime{0.0};
    // True when the player pressed the video button; false when the window was closed without it or the
    // application was paused.
    std::function<void(bool)> OnClosed;
};

}  // namespace zrv
