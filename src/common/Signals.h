#pragma once

#include "common/BoosterType.h"
#include "engine/EngineFwd.h"

namespace zrv {

class Vehicle;

// The ten signals of the main scene's bus. Each is a small record made by its publisher when it fires.

// A collider tagged "Vehicle" entered the current track's finish line.
struct FinishLineCrossedSignal {
    zrv::Vehicle* Vehicle = nullptr;
};

// A vehicle finished its death sequence.
struct VehicleDestroyedSignal {
    zrv::Vehicle* Vehicle = nullptr;
};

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

// A tap boost started on a vehicle.
struct VehicleBoostedSignal {
    zrv::Vehicle* Vehicle = nullptr;
};

// A stuck vehicle was returned to the track.
struct VehicleRescuedSignal {
    zrv::Vehicle* Vehicle = nullptr;
};

}  // namespace zrv
