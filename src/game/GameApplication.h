#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/ads/AdOutcomePolicy.h"

#include "game/DeviceServices.h"

namespace engine {
class Engine;
class VirtualDeviceClock;
}  // namespace engine

namespace zrv {

// How a front end launches the game.
struct GameLaunchOptions {
    // Headless runs get a virtual device clock that moves with simulated time.
    bool IsHeadless = false;
    // How the local ad service ends its videos; the shipped ad settings decide when unset.
    std::optional<engine::AdOutcomePolicy> AdsPolicy;
    // The loading screen stays at least this long (game seconds) so a player can read it; 0 loads at once.
    float MinimumLoadingSeconds = 0.0f;
};

// The game as a whole, for a front end: owns the process-wide device services, registers the two scenes
// ("Loading" first, then "Main"), starts the loading scene, and shuts the game down (quit notice, last
// save written). The desktop and the headless front ends drive it the same way; only the clock differs.
class GameApplication {
  public:
    static constexpr const char* LOADING_SCENE = "Loading";
    static constexpr const char* MAIN_SCENE = "Main";

    GameApplication(engine::Engine& engine, GameLaunchOptions options);
    ~GameApplication();
    GameApplication(const GameApplication&) = delete;
    GameApplication& operator=(const GameApplication&) = delete;

    void Start();
    // Delivers the quit notice and waits for the save it causes.
    void Shutdown();
    // The game's part of a run report.
    void FillReport(nlohmann::ordered_json& report) const;

    DeviceServices& Device() { return _device; }
    // The virtual clock of a headless run; null otherwise.
    engine::VirtualDeviceClock* VirtualClock() const { return _virtualClock; }

  private:
    engine::Engine& _engine;
    GameLaunchOptions _options;
    DeviceServices _device;
    engine::VirtualDeviceClock* _virtualClock = nullptr;
    bool _isShutDown = false;
};

}  // namespace zrv
