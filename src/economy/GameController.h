#pragma once

#include <memory>
#include <string>

#include "engine/EngineFwd.h"
#include "engine/reactive/DisposableBag.h"
#include "engine/scene/Component.h"
#include "world/IActiveCameraSource.h"

namespace zrv {

class ActualGameState;
class AudioManager;
class GameEffects;
class IAdsController;
class IGameWindows;
class LocationsManager;
class PortfolioManager;
class UpgradesManager;
class VehiclesManager;
struct FinishLineCrossedSignal;

// The main scene's central component: starts the game proper (frame rate, first location, first
// camera), pays every finish-line crossing, runs the level-up with its reward and its tripling video,
// reports progress to analytics and attribution, asks for a rating at the right full bars, cycles the
// location's cameras and opens the settings and global-map windows. Main thread only.
class GameController : public engine::Component, public IActiveCameraSource {
  public:
    static constexpr int TARGET_FRAME_RATE = 60;
    static constexpr const char* DEBUG_MODE_KEY = "zrv_debug_mode";
    static constexpr const char* TRIPLE_LEVEL_UP_PLACEMENT = "TripleLevelUpReward";
    static constexpr const char* STORE_ADDRESS_PREFIX = "market://details?id=";

    // Scene data: the scene's main camera (active until the first location camera takes over) and the
    // application id of the store page.
    engine::Camera* MainCamera = nullptr;
    std::string ApplicationId = "com.zorvane.idleracing";

    GameController();
    ~GameController() override;
    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    // The construct step: runs when the container fills in the dependencies.
    void InjectDependencies(engine::Container& container) override;
    void Start() override;
    void OnDestroy() override;

    engine::Camera* ActiveCamera() const override { return _activeCamera; }
    VehiclesManager* Vehicles() const { return _vehiclesManager.get(); }

    void LevelUp();
    void OnGlobalMapOpen();
    void OpenSettingsWindow();
    void ChangeCamera();

    // On exactly when the settings store's DEBUG_MODE_KEY holds 1.
    [[nodiscard]] bool IsDebugMode() const;
    void SetIsDebugMode(bool value);

    // The rate-us window's answers.
    void OnPlayerRatedGame(int rate);
    void OnRateUsClosedWithoutRate();

  private:
    void OnFinishLineCrossed(const FinishLineCrossedSignal& signal);
    void OnLevelUpRewardWindowClosed(bool isRewardTripled, float baseReward);
    void PayLevelUpReward(float amount);
    void TrackLevelUp(int level);
    void OnExperienceChanged(int experience);

    engine::Container* _container = nullptr;
    engine::SignalBus* _signalBus = nullptr;
    UpgradesManager* _upgrades = nullptr;
    IGameWindows* _windows = nullptr;
    GameEffects* _gameEffects = nullptr;
    LocationsManager* _locations = nullptr;
    ActualGameState* _gameState = nullptr;
    IAdsController* _ads = nullptr;
    AudioManager* _audio = nullptr;
    engine::IAnalyticsService* _analytics = nullptr;
    engine::IAttributionService* _attribution = nullptr;
    engine::IUrlOpener* _urlOpener = nullptr;
    PortfolioManager* _portfolio = nullptr;
    engine::SettingsStore* _settings = nullptr;

    engine::Camera* _activeCamera = nullptr;
    std::unique_ptr<VehiclesManager> _vehiclesManager;
    engine::DisposableBag _subscriptions;
};

}  // namespace zrv
