#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/ads/AdOutcomePolicy.h"

#include "engine/EngineFwd.h"
#include "engine/core/Result.h"
#include "game/DeviceServices.h"

namespace zrv {

class PortfolioManager;

// How a front end launches the game.
struct GameLaunchOptions {
    // Headless runs get a virtual device clock that moves with simulated time.
    bool IsHeadless = false;
    // How the local ad service ends its videos; the shipped ad settings decide when unset.
    std::optional<engine::AdOutcomePolicy> AdsPolicy;
    // The loading screen stays at least this long (game seconds) so a player can read it; 0 loads at once.
    float MinimumLoadingSeconds = 0.0f;
};

// The game as a whole, for a front end: owns the process-wide device services and the player's portfolio,
// registers the two scenes ("Loading" first, then "Main"; each main scene gets them bound in its
// container), starts the loading scene, and shuts the game down (quit notice, last save written). The
// desktop and the headless front ends drive it the same way; only the clock differs.
class GameApplication {
  public:
    static constexpr const char* LOADING_SCENE = "Loading";
    static constexpr const char* MAIN_SCENE = "Main";

    GameApplication(engine::Engine& engine, GameLaunchOptions options);
    // Unloads the scenes first: they borrow the device services and the portfolio.
    ~GameApplication();
    GameApplication(const GameApplication&) = delete;
    GameApplication& operator=(const GameApplication&) = delete;

    void Start();
    // Delivers the quit notice and waits for the save it causes.
    void Shutdown();
    // The game's part of a run report.
    void FillReport(nlohmann::ordered_json& report) const;

    DeviceServices& Device() { return _device; }
    // The player's progress for the whole run, scene reloads included. Set up on first use (the main
    // scene's composition, or a front end that sets the start track before it): the save file is read then.
    PortfolioManager& Portfolio();
    // The portfolio once it is set up, else null: for observers that must not set it up early.
    [[nodiscard]] PortfolioManager* PortfolioIfSetUp() const { return _portfolio.get(); }
    // A portfolio as the game sets one up: in the data directory, its timers on `scheduler`, the
    // experience bar from the game balance, the flags in the store `settings` returns (asked on every
    // access).
    static std::unique_ptr<PortfolioManager> CreatePortfolio(
        engine::Scheduler& scheduler, std::function<engine::SettingsStore&()> settings);
    // Fails, naming the file and why, when the save or the settings file in `dataDirectory` exists but
    // may not be read (its permissions). A game started then could not load the player's progress, and
    // its first save would write over it, so front ends refuse to start.
    static engine::Result<void> CheckDataFilesReadable(const std::filesystem::path& dataDirectory);
    // The virtual clock of a headless run; null otherwise.
    engine::VirtualDeviceClock* VirtualClock() const { return _virtualClock; }

  private:
    engine::Engine& _engine;
    GameLaunchOptions _options;
    DeviceServices _device;
    std::unique_ptr<PortfolioManager> _portfolio;
    engine::VirtualDeviceClock* _virtualClock = nullptr;
    bool _isShutDown = false;
};

}  // namespace zrv
