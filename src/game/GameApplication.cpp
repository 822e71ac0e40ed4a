#include "game/GameApplication.h"

#include "game/LoadingScene.h"
#include "game/MainScene.h"
#include "portfolio/MapToken.h"
#include "common/NumericsExtensions.h"
#include "portfolio/PortfolioManager.h"
#include "engine/ads/LocalRewardedAdService.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/device/FileAnalyticsService.h"
#include "engine/device/FileAttributionService.h"
#include "engine/device/FileNotificationService.h"
#include "engine/device/SystemDeviceClock.h"
#include "engine/device/UrlOpener.h"
#include "engine/device/VirtualDeviceClock.h"
#include "engine/storage/DataDirectory.h"
#include "world/Location.h"
#include "world/LocationsManager.h"

namespace zrv {

GameApplication::GameApplication(engine::Engine& engine, GameLaunchOptions options)
    : _engine(engine), _options(options) {
    if (_options.IsHeadless) {
        auto clock = std::make_unique<engine::VirtualDeviceClock>();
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
    if (_options.AdsPolicy) {
        ads.Policy = *_options.AdsPolicy;
    }
    _device.Ads = std::make_unique<engine::LocalRewardedAdService>(_engine.GetScheduler(), std::move(ads));
}

GameApplication::~GameApplication() {
    Shutdown();
}

void GameApplication::Start() {
    engine::SceneManager& scenes = _engine.Scenes();
    scenes.RegisterScene(LOADING_SCENE, [this, &scenes](engine::Scene& scene) {
        LoadingScene::Build(scene, _device, scenes, _options.MinimumLoadingSeconds);
    });
    scenes.RegisterScene(MAIN_SCENE, [this](engine::Scene& scene) { MainScene::Build(scene, _device); });
    scenes.LoadSceneNow(LOADING_SCENE);
}

void GameApplication::Shutdown() {
    if (_isShutDown) {
        return;
    }
    _isShutDown = true;
    _engine.Quit();
}

void GameApplication::FillReport(nlohmann::ordered_json& report) const {
    const engine::Scene* scene = _engine.ActiveScene();
    report["scene"] = scene != nullptr ? scene->Name() : "";
    const LocationsManager* locations = scene != nullptr ? scene->FindComponent<LocationsManager>() : nullptr;
    if (locations == nullptr) {
        return;
    }
    PortfolioManager& portfolio = PortfolioManager::Instance();
    report["money"] = portfolio.Money().Value().ToString();
    report["money_short"] = NumericsExtensions::ToUIString(portfolio.Money().Value());
    report["level"] = portfolio.Level().Value();
    report["experience"] = portfolio.Experience().Value();
    const Location* current = locations->CurrentLocation();
    report["location"] = current != nullptr ? current->LocationName : "";
    report["vehicles"] = current != nullptr ? current->ActiveVehicles.size() : 0;
    if (current != nullptr && current->MapData) {
        const MapToken& map = *current->MapData;
        report["upgrades"] = {{"cars", map.CarsLevel},
                              {"durability", map.DurabilityLevel},
                              {"speed", map.SpeedLevel},
                              {"reward", map.RewardLevel}};
    }
}

}  // namespace zrv
