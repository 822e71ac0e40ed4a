/*
 * Wires the game to an engine: it builds the device services, creates the portfolio on first
 * request, registers the scene builders and reports on a run. The constructor only prepares
 * services; Start registers both scenes and loads the first, and the main scene's builder is what
 * normally asks for the portfolio. The scenes are handed references to the services and the
 * portfolio, so teardown quits and unloads them while those members still exist.
 */
#include "game/GameApplication.h"

#include <algorithm>

#include "balance/GameBalance.h"
#include "balance/GameBalanceConfig.h"
#include "common/NumericsExtensions.h"
#include "economy/ActualGameState.h"
#include "engine/ads/LocalRewardedAdService.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/device/FileAnalyticsService.h"
#include "engine/device/FileAttributionService.h"
#include "engine/device/FileNotificationService.h"
#include "engine/device/SystemDeviceClock.h"
#include "engine/device/UrlOpener.h"
#include "engine/device/VirtualDeviceClock.h"
#include "engine/storage/BoundedFile.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/SettingsStore.h"
#include "game/LoadingScene.h"
#include "game/MainScene.h"
#include "portfolio/MapToken.h"
#include "portfolio/PortfolioManager.h"
#include "world/Location.h"
#include "world/LocationsManager.h"

namespace zrv {

// The clock is made first because the analytics, attribution and ad set-up below follows a fixed
// order: analytics and attribution are given a reference to it.
GameApplication::GameApplication(engine::Engine& engine, GameLaunchOptions options)
    : _engine(engine), _options(options) {
    if (_options.IsHeadless) {
        auto clock = std::make_unique<engine::VirtualDeviceClock>();
        // The raw pointer is taken before the move empties `clock`. _device.Clock owns the object,
        // so _virtualClock is valid only as long as that service stays in place.
        _virtualClock = clock.get();
        _device.Clock = std::move(clock);
    } else {
        _device.Clock = std::make_unique<engine::SystemDeviceClock>();
    }
    const std::filesystem::path& data = engine::DataDirectory::Path();
    _device.Analytics =
        std::make_unique<engine::FileAnalyticsService>(_engine.GetScheduler(), *_device.Clock, data);
    _device.Attribution = std::make_unique<engine::FileAttributionService>(*_device.Clock, data);
    _device.Notifications = std::make_unique<engine::FileNotificationService>(data);
    // Headless runs record what would play; a desktop without a sound device falls back to the same.
    _device.Audio = engine::SdlMixerAudioBackend::CreateOrSilent(_options.IsHeadless);
    // Headless runs only record the pages they would open.
    _device.UrlOpener = std::make_unique<engine::UrlOpener>(_options.IsHeadless ? "" : "xdg-open");
    engine::LocalAdServiceSettings ads =
        engine::LocalAdServiceSettings::LoadResource("config/ad_service.json");
    // An explicit policy replaces only that field; the other ad settings stay as loaded from the
    // resource.
    if (_options.AdsPolicy) {
        ads.Policy = *_options.AdsPolicy;
    }
    _device.Ads = std::make_unique<engine::LocalRewardedAdService>(_engine.GetScheduler(), std::move(ads));
}

// Members are destroyed after this body, so the active scene is gone before _portfolio and _device
// are.
GameApplication::~GameApplication() {
    Shutdown();
    _engine.Scenes().UnloadActive();
}

PortfolioManager& GameApplication::Portfolio() {
    if (!_portfolio) {
        _portfolio = CreatePortfolio(_engine.GetScheduler(), []() -> engine::SettingsStore& {
            return engine::SettingsStore::Default();
        });
    }
    return *_portfolio;
}

std::unique_ptr<PortfolioManager> GameApplication::CreatePortfolio(
    engine::Scheduler& scheduler, std::function<engine::SettingsStore&()> settings) {
    PortfolioManager::Dependencies dependencies;
    dependencies.DataDirectory = engine::DataDirectory::Path();
    dependencies.Scheduler = &scheduler;
    dependencies.Settings = std::move(settings);
    // Without a loaded balance the terms come from a default-made GameBalance, so the experience
    // bar still has values to work with.
    dependencies.Experience = [] {
        const GameBalance* balance = GameBalanceConfig::Main();
        const GameBalance record = balance != nullptr ? *balance : GameBalance{};
        return ExperienceTerms{record.ExperienceBias, record.ExperienceStep};
    };
    // A MaxCarLevels of 0 leaves the saved cars level without an upper bound, yet vehicles stay
    // capped: max(1, 0) counts as one car, plus the booster's extras.
    dependencies.Limits = [] {
        const GameBalance& balance = GameBalanceConfig::MainOrDefaults();
        SaveLimits limits;
        limits.MaxCarsLevel = balance.MaxCarLevels;
        limits.MaxDurabilityLevel = balance.MaxDurabilityLevels;
        limits.MaxSpeedLevel = balance.MaxSpeedLevels;
        limits.MaxRewardLevel = balance.MaxRewardLevels;
        // The most cars a track shows: the cars maximum with the cars booster running. A save taken
        // during the booster holds that many.
        limits.MaxVehiclesPerMap = static_cast<size_t>(std::max(1, balance.MaxCarLevels) +
                                                       ActualGameState::CARS_BOOSTER_EXTRA_VEHICLES);
        return limits;
    };
    return std::make_unique<PortfolioManager>(std::move(dependencies));
}

engine::Result<void> GameApplication::CheckDataFilesReadable(const std::filesystem::path& dataDirectory) {
    // The save path is joined as text because SAVE_DIRECTORY begins with a slash: `dataDirectory /
    // "/saves"` would drop the data directory and yield "/saves".
    const std::filesystem::path files[] = {
        dataDirectory.string() + PortfolioManager::SAVE_DIRECTORY + PortfolioManager::SAVE_FILE_NAME,
        dataDirectory / engine::SettingsStore::DEFAULT_FILE_NAME};
    for (const std::filesystem::path& file : files) {
        // A cap of 0 opens the file without reading it: only the permission matters here.
        const engine::FileRead read = engine::BoundedFile::Read(file, 0);
        // Only a denied read is a failure here. A missing file, as on a first run, or any other
        // read status passes.
        if (read.Status == engine::FileReadStatus::AccessDenied) {
            return engine::Fail(read.Error);
        }
    }
    return {};
}

// Both builders are registered before the first load, since the loading scene goes on to load the
// main one by name. The lambdas hold `this` and the engine's scene manager by reference, so both
// must outlive the registrations.
void GameApplication::Start() {
    engine::SceneManager& scenes = _engine.Scenes();
    scenes.RegisterScene(LOADING_SCENE, [this, &scenes](engine::Scene& scene) {
        LoadingScene::Build(scene, _device, scenes, _options.MinimumLoadingSeconds);
    });
    scenes.RegisterScene(MAIN_SCENE, [this](engine::Scene& scene) {
        // A headless run draws nothing: the scene's looks (the cars' tyres) need not move.
        scene.SetDrawn(!_options.IsHeadless);
        MainScene::Build(scene, _engine, _device, Portfolio(), engine::SettingsStore::Default());
    });
    scenes.LoadSceneNow(LOADING_SCENE);
}

void GameApplication::Shutdown() {
    if (_isShutDown) {
        return;
    }
    // Set before Quit, so a nested call returns at once, and a front end's own call followed by
    // the destructor quits only once.
    _isShutDown = true;
    _engine.Quit();
}

void GameApplication::FillReport(nlohmann::ordered_json& report) const {
    const engine::Scene* scene = _engine.ActiveScene();
    report["scene"] = scene != nullptr ? scene->Name() : "";
    const LocationsManager* locations = scene != nullptr ? scene->FindComponent<LocationsManager>() : nullptr;
    // Tests the pointer rather than calling Portfolio(), which would read the save just to report.
    // While the loading scene is active the report therefore holds just "scene".
    if (locations == nullptr || !_portfolio) {
        return;
    }
    PortfolioManager& portfolio = *_portfolio;
    report["money"] = portfolio.Money().Value().ToString();
    report["money_short"] = NumericsExtensions::ToUIString(portfolio.Money().Value());
    report["level"] = portfolio.Level().Value();
    report["experience"] = portfolio.Experience().Value();
    const Location* current = locations->CurrentLocation();
    report["location"] = current != nullptr ? current->LocationName : "";
    report["vehicles"] = current != nullptr ? current->ActiveVehicles.size() : 0;
    // With no current location, "location" is empty and "vehicles" is 0, but "upgrades" is left
    // out altogether, as it is for a location without a record. Readers of the report must allow
    // for the missing key.
    if (current != nullptr && current->MapData) {
        const MapToken& map = *current->MapData;
        report["upgrades"] = {{"cars", map.CarsLevel},
                              {"durability", map.DurabilityLevel},
                              {"speed", map.SpeedLevel},
                              {"reward", map.RewardLevel}};
    }
}

}  // namespace zrv
