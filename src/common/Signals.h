#pragma once

#include "common/BoosterType.h"
#include "engine/EngineFwd.h"

namespace zrv {

// The signals of the main scene's bus that need no game type (the vehicles' four are in
// world/VehicleSignals.h). Each is a small record made by its publisher when it fires.

// A booster started (true) or ran out (false).
struct BoosterStateChangedSignal {
    zrv::BoosterType BoosterType = zrv::BoosterType::Undefined;
    bool IsBoosterActive = false;
};

// An upgrade was bought.
struct UpgradeSignal {};

// The application was paused.
struct GamePausedSignal {};

// A location load finished; IsFirstLoad when the location object was created by this load.
struct LocationChangedSignal {
    bool IsFirstLoad = false;
};

// The active camera changed.
struct CameraChangedSignal {
    engine::Camera* Camera = nullptr;
};

// The player levelled up.
struct LevelUpSignal {};

}  // namespace zrv
