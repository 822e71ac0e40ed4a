/*
 * Drives the main scene through signals, a watched value and window callbacks. InjectDependencies
 * loads the first track, picks its camera and then subscribes, so crossings, track changes and
 * experience changes reach the handlers until OnDestroy drops the subscriptions. Money goes into
 * the PortfolioManager at once for a crossing, but for a level-up only after the player has
 * answered the window and, if chosen, the video has reported its outcome. Experience earned by a
 * crossing can in turn lead to the rating request. InjectDependencies must run before Start, which
 * uses the stored container.
 */
#include "economy/GameController.h"

#include <string>

#include "balance/GameBalanceConfig.h"
#include "balance/LocationsBalanceConfig.h"
#include "common/AttributionTokens.h"
#include "common/Money.h"
#include "common/Signals.h"
#include "economy/ActualGameState.h"
#include "economy/IGameWindows.h"
#include "economy/UpgradesManager.h"
#include "engine/core/Engine.h"
#include "engine/device/IAnalyticsService.h"
#include "engine/device/IAttributionService.h"
#include "engine/device/IUrlOpener.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/signals/SignalBus.h"
#include "engine/storage/BoundedJson.h"
#include "engine/storage/SettingsStore.h"
#include "engine/time/Scheduler.h"
#include "portfolio/PortfolioManager.h"
#include "services/AdState.h"
#include "services/AudioManager.h"
#include "services/GameEffects.h"
#include "services/IAdsController.h"
#include "services/SoundType.h"
#include "world/Buggy.h"
#include "world/IVehicleGameServices.h"
#include "world/IVehicleLocations.h"
#include "world/Location.h"
#include "world/LocationsManager.h"
#include "world/VehicleSignals.h"
#include "world/VehiclesManager.h"

namespace zrv {

// Defined here, where VehiclesManager is a complete type; the unique_ptr member cannot be
// destroyed with only the header's forward declaration.
GameController::GameController() = default;
GameController::~GameController() = default;

// Keeps plain pointers, so the resolved services must outlive their use here. The order of the
// steps matters: the track is loaded before a camera is picked from it, and both come before the
// subscriptions.
void GameController::InjectDependencies(engine::Container& container) {
    _container = &container;
    _signalBus = &container.Resolve<engine::SignalBus>();
    _upgrades = &container.Resolve<UpgradesManager>();
    _windows = &container.Resolve<IGameWindows>();
    _gameEffects = &container.Resolve<GameEffects>();
    _locations = &container.Resolve<LocationsManager>();
    _gameState = &container.Resolve<ActualGameState>();
    _ads = &container.Resolve<IAdsController>();
    _audio = &container.Resolve<AudioManager>();
    _analytics = &container.Resolve<engine::IAnalyticsService>();
    _attribution = &container.Resolve<engine::IAttributionService>();
    _urlOpener = &container.Resolve<engine::IUrlOpener>();
    _portfolio = &container.Resolve<PortfolioManager>();
    _settings = &container.Resolve<engine::SettingsStore>();

    container.Resolve<engine::Engine>().SetTargetFrameRate(TARGET_FRAME_RATE);
    PortfolioManager& portfolio = *_portfolio;
    std::string first = portfolio.LastOpenedLocation();
    // A negative index means that no track has this name. With an empty track list there is no
    // front() to fall back on, so the saved name is passed on unchanged.
    if (!_locations->Locations.empty() && _locations->GetLocationIndex(first) < 0) {
        // A name no track bears (a damaged save, a track taken out) would leave the game without one.
        if (!first.empty()) {
            engine::Log::Error("The last track shown, \"{}\", is not a track; starting on the first.",
                               engine::BoundedJson::Shorten(first));
        }
        first = _locations->Locations.front().LocationName;
    }
    _locations->LoadLocation(first);

    // Seeds the camera cycle, so that ChangeCamera switches the main camera off as it turns the
    // track's first one on. If the track has no cameras, the main camera stays active.
    _activeCamera = MainCamera;
    ChangeCamera();

    // Subscribed only now: a LocationChangedSignal fired during the load above would otherwise
    // move the cycle on once more, past the camera just chosen.
    _subscriptions.Add(_signalBus->Subscribe<FinishLineCrossedSignal>(
        [this](const FinishLineCrossedSignal& signal) { OnFinishLineCrossed(signal); }));
    _subscriptions.Add(_signalBus->SubscribeNoArgs<LocationChangedSignal>([this] { ChangeCamera(); }));
    _subscriptions.Add(container.Resolve<engine::Scheduler>().Watch<int>(
        [this] { return _portfolio->Experience().Value(); },
        [this](const int& experience) { OnExperienceChanged(experience); }));
}

void GameController::Start() {
    // A scene without vehicle pools (the authoring tools, economy tests) races nothing.
    if (_container->HasBinding<Buggy::Factory>()) {
        _vehiclesManager = _container->Instantiate<VehiclesManager>();
    }
}

void GameController::OnDestroy() {
    // The handlers capture this, so they are cut off before anything else is torn down.
    _subscriptions.Dispose();
    _vehiclesManager.reset();
}

// Reads the reward and the experience gain at the moment of the crossing, so both follow the
// current game state. Adding the experience changes the value watched for OnExperienceChanged.
void GameController::OnFinishLineCrossed(const FinishLineCrossedSignal& /*signal*/) {
    PortfolioManager& portfolio = *_portfolio;
    portfolio.Money().Set(portfolio.Money().Value() + _gameState->ActualFinishReward().Value());
    portfolio.AddExperience(_gameState->ActualFinishExperienceGain());
}

// Moves to the camera after the active one in the current track's list. Without a track or cameras
// it returns before switching anything off, so the view is not lost.
void GameController::ChangeCamera() {
    Location* location = _locations->CurrentLocation();
    if (location == nullptr || location->Cameras.empty()) {
        return;
    }
    const std::vector<engine::Camera*>& cameras = location->Cameras;
    size_t next = 0;
    if (_activeCamera != nullptr) {
        _activeCamera->GetGameObject().SetActive(false);
        // An active camera that is not in this list, such as the main camera, leaves next at 0, so
        // the track starts with its first camera.
        for (size_t i = 0; i < cameras.size(); ++i) {
            if (cameras[i] == _activeCamera) {
                next = i + 1;
                break;
            }
        }
    }
    // Wraps round after the last camera: with three cameras and index 2 active, next is 3 and
    // becomes 0. A single camera is switched off and on again.
    if (next >= cameras.size()) {
        next = 0;
    }
    _activeCamera = cameras[next];
    _activeCamera->GetGameObject().SetActive(true);
    _signalBus->Fire(CameraChangedSignal{_activeCamera});
    _audio->PlaySound(SoundType::WindowOpenedClosed);
}

// The reward is worked out before portfolio.LevelUp(), so it rests on the prices and the level
// being left, while analytics gets the level just reached. The main balance must be loaded, as it
// is dereferenced unchecked.
void GameController::LevelUp() {
    PortfolioManager& portfolio = *_portfolio;
    const GameBalance& balance = *GameBalanceConfig::Main();
    float reward =
        engine::Random::RangeInclusive(balance.LevelRewardCoefficientMin, balance.LevelRewardCoefficientMax) *
        _upgrades->GetAverageUpgradePrice();
    // The level being left is 1 only on the first level-up. With a coefficient of 1.5 and an
    // average price of 100, that one pays 165 instead of 150.
    if (portfolio.Level().Value() == 1) {
        reward += 15.0f;
    }
    // The amount is captured by value, so the player is paid what the window showed even if
    // upgrade prices move before the answer.
    _windows->ShowLevelUpWindow(
        reward, [this, reward](bool isAccepted) { OnLevelUpRewardWindowClosed(isAccepted, reward); });
    _windows->ShowLevelUpEffect();
    portfolio.LevelUp();
    _audio->PlaySound(SoundType::Upgrade);
    _signalBus->Fire(LevelUpSignal{});
    TrackLevelUp(portfolio.Level().Value());
}

void GameController::OnLevelUpRewardWindowClosed(bool isRewardTripled, float baseReward) {
    if (!isRewardTripled) {
        PayLevelUpReward(baseReward);
        return;
    }
    // Nothing is paid until the video reports its outcome. A base of 150 becomes 450 when the
    // video was watched; any other state still pays the 150.
    _ads->TryShowRewardedVideo(TRIPLE_LEVEL_UP_PLACEMENT, [this, baseReward](AdState state) {
        PayLevelUpReward(state == AdState::RewardReceived ? baseReward * 3.0f : baseReward);
    });
}

void GameController::PayLevelUpReward(float amount) {
    PortfolioManager& portfolio = *_portfolio;
    // The conversion yields no value for an amount that Money cannot take; returning here keeps
    // the balance untouched and skips both the save and the effect.
    const std::optional<zrv::Money> reward = zrv::Money::TryFromDouble(static_cast<double>(amount));
    if (!reward) {
        engine::Log::Error("Level-up reward is not a finite number ({}); nothing paid.", amount);
        return;
    }
    portfolio.Money().Set(portfolio.Money().Value() + *reward);
    portfolio.Save();
    _windows->ShowMoneyReceivedEffect();
}

void GameController::TrackLevelUp(int level) {
    _analytics->LogEvent("PlayerProfile", "Level", level);
    if (level < 5) {
        return;
    }
    // Level 5 sends its own event and stops, so the track table below is consulted from level 6
    // on.
    if (level == 5) {
        _attribution->TrackEvent(AttributionTokens::Get(AttributionRole::FifthLevelReached));
        return;
    }
    static constexpr AttributionRole OPENED[] = {
        AttributionRole::SecondLocationOpened, AttributionRole::ThirdLocationOpened,
        AttributionRole::FourthLocationOpened, AttributionRole::FifthLocationOpened};
    LocationsBalanceConfig* table = LocationsBalanceConfig::Instance();
    // Starts at 1 because the first track has no opening event; position 1 maps to OPENED[0] and
    // position 4 to OPENED[3]. The bound of 4 must match the length of OPENED. A track without a
    // balance row is skipped, and the first match ends the search.
    for (size_t position = 1; position <= 4 && position < _locations->Locations.size(); ++position) {
        const LocationBalance* row =
            table != nullptr ? table->GetById(_locations->Locations[position].LocationName) : nullptr;
        if (row != nullptr && row->OpeningLevel == level) {
            _attribution->TrackEvent(AttributionTokens::Get(OPENED[position - 1]));
            return;
        }
    }
}

// Asks for a rating when the experience bar is full at level 9, 19, 29 and so on, unless the
// player has already been sent to the store or was already asked at this level. A stored low
// rating does not stop a later request.
void GameController::OnExperienceChanged(int experience) {
    PortfolioManager& portfolio = *_portfolio;
    const int level = portfolio.Level().Value();
    if (experience < 1 || experience < portfolio.CurrentLevelMaxExperience() ||
        portfolio.IsPlayerRatedGame() || portfolio.LastRate() > 3 || level < 2 || (level + 1) % 10 != 0 ||
        portfolio.LastRateUsLevel() == level) {
        return;
    }
    // Recorded before the window opens, so further experience gained at the same full bar does not
    // open it again.
    portfolio.SetLastRateUsLevel(level);
    // Preselects the player's previous rating, or 4 when none is stored.
    const int32_t initialRate = portfolio.LastRate() > 0 ? portfolio.LastRate() : 4;
    _analytics->LogEvent("Rate", "PlayerFeedback", std::string_view("RateUsWindowOpened"));
    _windows->ShowRateUsWindow(
        initialRate, [this](int32_t rate) { OnPlayerRatedGame(rate); },
        [this] { OnRateUsClosedWithoutRate(); });
}

// Ratings of 1 to 3 are only stored, which leaves later requests possible. From 4 up the player is
// marked as having rated, which ends the requests, and is sent to the store page.
void GameController::OnPlayerRatedGame(int rate) {
    _analytics->LogEvent("Rate", "PlayerFeedback", std::string_view(std::to_string(rate)));
    PortfolioManager& portfolio = *_portfolio;
    if (rate < 4) {
        portfolio.SetLastRate(rate);
        return;
    }
    _windows->HideRateUsWindow();
    portfolio.SetIsPlayerRatedGame(true);
    _urlOpener->OpenUrl(std::string(STORE_ADDRESS_PREFIX) + ApplicationId);
}

void GameController::OnRateUsClosedWithoutRate() {
    _analytics->LogEvent("Rate", "PlayerFeedback", std::string_view("RateUsWindowClosedNoRate"));
}

void GameController::OnGlobalMapOpen() {
    engine::Log::Info("Opening global map.");
    _windows->ShowGlobalMap();
}

void GameController::OpenSettingsWindow() {
    _windows->ShowSettingsWindow([this](bool isOn) { _gameEffects->SetSoundEnabled(isOn); },
                                 [this](bool isOn) { _gameEffects->SetMusicEnabled(isOn); },
                                 [this](bool isOn) { _gameEffects->SetVibrationEnabled(isOn); });
}

bool GameController::IsDebugMode() const {
    // The key is looked up first, so a missing one reads as off whatever GetInt would return for
    // it.
    return _settings->HasKey(DEBUG_MODE_KEY) && _settings->GetInt(DEBUG_MODE_KEY) == 1;
}

void GameController::SetIsDebugMode(bool value) {
    _settings->SetInt(DEBUG_MODE_KEY, value ? 1 : 0);
}

}  // namespace zrv
