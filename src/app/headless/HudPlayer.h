#pragma once

namespace engine {
class GameObject;
}

namespace zrv {
class HUDController;
class UpgradesManager;
}  // namespace zrv

namespace app {

struct AutoplayCounters;

// The autoplay's presses on the heads-up display, at most one a call, in this order: the level-up button
// of a full bar, the booster offer on show, the map when its alert shows a new track, another camera when
// a stuck car is out of view, then the cheapest upgrade whose button can be pressed.
class HudPlayer {
  public:
    // Cameras are switched, and the map is opened, at most this often.
    static constexpr double CAMERA_INTERVAL_SECONDS = 20.0;
    static constexpr double MAP_INTERVAL_SECONDS = 30.0;

    // Presses one button of `hud` if one is worth it; returns whether it did. The upgrades service is
    // only read, for the prices.
    bool Act(zrv::HUDController& hud, const zrv::UpgradesManager* upgrades, bool wantsOtherCamera, double now,
             AutoplayCounters& counters);

  private:
    bool PressCheapestUpgrade(engine::GameObject& root, const zrv::UpgradesManager& upgrades,
                              AutoplayCounters& counters);

    double _lastCameraChange = -1.0e9;
    double _lastMapOpening = -1.0e9;
};

}  // namespace app
