#pragma once

#include <functional>

#include "ui/AbstractUiSetup.h"

namespace zrv {

// The settings window's record: each callback receives the switch's new state.
struct SettingsWindowSetup : AbstractUiSetup {
    std::function<void(bool)> OnSoundsSwitched;
    std::function<void(bool)> OnMusicSwitched;
    std::function<void(bool)> OnVibrationSwitched;
};

}  // namespace zrv
