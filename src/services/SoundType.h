#pragma once

#include <cstdint>

namespace zrv {

// The effect sounds; every sound of the game goes through AudioManager::PlaySound with one of these.
enum class SoundType : int32_t {
    SpeedBoost = 0,
    WindowOpenedClosed = 1,
    Upgrade = 2,
    BoosterShownHidden = 3,
};

inline const char* ToString(SoundType type) {
    switch (type) {
        case SoundType::SpeedBoost:
            return "SpeedBoost";
        case SoundType::WindowOpenedClosed:
            return "WindowOpenedClosed";
        case SoundType::Upgrade:
            return "Upgrade";
        case SoundType::BoosterShownHidden:
            return "BoosterShownHidden";
    }
    return "Unknown";
}

}  // namespace zrv
