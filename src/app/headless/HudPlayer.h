#pragma once

#include "engine/EngineFwd.h"

namespace zrv {
class HUDController;
class UpgradesManager;
}  // namespace zrv

namespace app {

struct AutoplayCounters;

// The autoplay's presses on the heads-up display, at most one a call, in this order: the button the
// tutorial's finger points at, the level-up button
// of a full bar, the booster offer on show, the map when its alert shows a new track, another camera when
// a stuck car is out of view, then the cheapest upgrade whose button can be pressed.
class HudPlayer {
  public:
    // Cameras are switched, and the map is opened, at most this often.
    static constexpr double CAMERA_INTERVAL_SECONDS = 20.0;
    static constexpr double MAP_INTERVAL_SECONDS = 30.0;

    // Presses one button of `hud` if one is worth it; returns whether it did. The upgrades service is
    // only read, for the prices.
    bool Act(zrv::HUDController& hud, zrv::UpgradesManager* upgrades, int level, bool wantsOtherCamera,
             double now, AutoplayCounters& counters);

    // A new player waits this long at most for the tutorial to point at a first upgrade or a first level-up.
    static constexpr double TUTORIAL_WAIT_SECONDS = 20.0;

  private:
    // When the tutorial's finger points at a button (an upgrade, the level-up, the map), that button is
    // pressed, as a new player does what the finger shows; returns whether it pressed.
    [[nodiscard]] bool FollowFinger(zrv::HUDController& hud, AutoplayCounters& counters);
    // Whether a first-time action the tutorial teaches should wait for its finger: at most
    // TUTORIAL_WAIT_SECONDS from the moment it became possible (`since`, reset when it is not possible).
    [[nodiscard]] static bool WaitsForTutorial(bool isPossible, double now, double& since);
    [[nodiscard]] bool PressCheapestUpgrade(engine::GameObject& root, const zrv::UpgradesManager& upgrades,
                                            AutoplayCounters& counters);

    double _lastCameraChange = -1.0e9;
    double _lastMapOpening = -1.0e9;
    double _firstUpgradeSince = -1.0;
    double _firstLevelUpSince = -1.0;
};

}  // namespace app
