#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "balance/BoostersBalanceConfig.h"
#include "balance/GameBalanceConfig.h"
#include "balance/LocationsBalanceConfig.h"
#include "common/Signals.h"
#include "economy/ActualGameState.h"
#include "economy/BoostersManager.h"
#include "economy/UpgradesManager.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/device/RecordingAnalyticsService.h"
#include "engine/device/RecordingAttributionService.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/signals/SignalBus.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayoutLoader.h"
#include "portfolio/PortfolioManager.h"
#include "services/AudioManager.h"
#include "services/IAdsController.h"
#include "support/TempDirectory.h"
#include "ui/GameWindows.h"
#include "ui/UiManager.h"
#include "ui/UiViewPrefabs.h"
#include "world/Location.h"
#include "world/LocationsManager.h"
#include "world/VehicleSignals.h"
#include "world/track/LocationTemplate.h"

namespace zrv::testing {

// A rewarded-video gateway whose availability the test sets and whose showing video the test ends.
class FakeAdsController final : public IAdsController {
  public:
    bool IsRewardedVideoAvailable() const override { return IsAvailable; }
    engine::Subscription AddRewardedVideoLoadedListener(std::function<void()> listener) override {
        return _loaded.Add(std::move(listener));
    }
    void TryShowRewardedVideo(const std::string& placement, std::function<void(AdState)> handler) override {
        Placements.push_back(placement);
        if (!IsAvailable) {
            if (handler) {
                handler(AdState::AdNotAvailable);
            }
            return;
        }
        _pending = std::move(handler);
    }
    // A load notice: tells the OnRewardedVideoLoaded listeners, as the real controller does.
    void NotifyLoaded() { _loaded.Invoke(); }
    size_t LoadedListenerCount() const { return _loaded.Count(); }

    // Ends the video that is showing with `state`; false when none is.
    bool Finish(AdState state) {
        if (!_pending) {
            return false;
        }
        auto handler = std::move(_pending);
        _pending = nullptr;
        handler(state);
        return true;
    }

    bool IsAvailable = true;
    std::vector<std::string> Placements;

  private:
    std::function<void(AdState)> _pending;
    engine::CallbackList<> _loaded;
};

// The economy services in a real container on a real engine, bus and portfolio, with the silent audio
// backend and recording analytics and attribution, and a real locations manager with small tracks. The
// shipped balance tables are loaded; a test may change their rows (they are reloaded for the next test).
// Tracks are added before Compose().
class EconomyFixture : public ::testing::Test {
  public:
    static constexpr const char* UPGRADE_CLIP = "upgrade";

    EconomyFixture() {
        ReloadBalance();
        PortfolioManager::Dependencies d;
        d.DataDirectory = Directory.Path();
        d.Scheduler = &Engine.GetScheduler();
        d.Settings = [this]() -> engine::SettingsStore& { return Settings; };
        d.Experience = [this] { return LevelTerms; };
        d.WriteFile = [this](const std::filesystem::path& path, std::string_view contents) {
            ++SaveWrites;
            return engine::AtomicFile::Write(path, contents);
        };
        Portfolio = std::make_unique<PortfolioManager>(std::move(d));

        Bus.DeclareSignal<BoosterStateChangedSignal>();
        Bus.DeclareSignal<UpgradeSignal>();
        Bus.DeclareSignal<LocationChangedSignal>(true);
        Bus.DeclareSignal<FinishLineCrossedSignal>();
        _subscriptions.push_back(Bus.Subscribe<BoosterStateChangedSignal>(
            [this](const BoosterStateChangedSignal& s) { BoosterSignals.push_back(s); }));
        _subscriptions.push_back(Bus.SubscribeNoArgs<UpgradeSignal>([this] { ++UpgradeSignals; }));

        engine::GameObject& root = Scene.CreateObject("Main");
        Audio = &root.AddComponent<AudioManager>();
        Audio->UpgradeSound = engine::AudioClip::Sweep(UPGRADE_CLIP, 660.0f, 880.0f, 0.1f);
        Locations = &root.AddComponent<LocationsManager>();

        // The window manager with the shipped templates over a canvas with its two layers.
        engine::GameObject& canvas = Scene.CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::RectTransform>().Stretch();
        std::vector<engine::GameObject*> layers;
        for (const char* name : {"BottomCanvas", "TopCanvas"}) {
            engine::GameObject& layer = Scene.CreateObject(name, &canvas);
            layer.AddComponent<engine::RectTransform>().Stretch();
            layers.push_back(&layer);
        }
        Ui = &Scene.CreateObject("UiManager").AddComponent<UiManager>();
        Ui->SetViewPrefabs(UiViewPrefabs::LoadShipped());
        Ui->SetTransforms(std::move(layers));
    }

    ~EconomyFixture() override {
        Portfolio->WaitForSave();
        ReloadBalance();
    }

    // A track at the next position of the list whose progress record, every level `level`, is in the
    // portfolio before the manager sees it. Returns that record (the track's MapData once loaded).
    MapToken& AddLocation(const std::string& name, int level = 1) {
        LocationTemplate track;
        track.LocationName = name;
        track.VehicleType = VehicleType::Car;
        track.Template = {
            name, [name](engine::GameObject& root) { root.AddComponent<Location>().LocationName = name; }};
        Locations->Locations.push_back(std::move(track));
        std::shared_ptr<MapToken> record = MapToken::CreateNew(name);
        record->CarsLevel = level;
        record->DurabilityLevel = level;
        record->SpeedLevel = level;
        record->RewardLevel = level;
        Portfolio->UpdateMapData(record);
        return *record;
    }

    // Shows the named track (the manager announces it).
    void ShowLocation(const std::string& name) { Locations->LoadLocation(name); }
    Location* Current() const { return Locations->CurrentLocation(); }

    // The start-up order: binds everything as the composition root does, fills in the scene's
    // dependencies, loads `firstLocation` (when given) before any service listens, initialises the
    // services in execution order (unless told not to), then wakes the scene.
    void Compose(const std::string& firstLocation = "", bool initialize = true) {
        Container.BindInstance(Bus);
        Container.BindInstance(Engine);
        Container.BindInstance(Engine.GetScheduler());
        Container.BindInstance(Engine.Pointer());
        Container.BindInstance(Engine.Scenes());
        Container.BindInstance<engine::IAudioBackend>(AudioBackend);
        Container.BindInstance<engine::IAnalyticsService>(Analytics);
        Container.BindInstance<engine::IAttributionService>(Attribution);
        Container.BindInstance(*Portfolio);
        Container.BindInstance(*Audio);
        Container.BindInstance(*Locations);
        Container.BindInstance(*Ui);
        Container.BindSingle<GameWindows, IGameWindows>();
        Container.BindInstance(Settings);
        Container.BindInstance<FakeAdsController, IAdsController>(Ads);
        Container.BindExecutionOrder<UpgradesManager>(-10);
        Container.BindExecutionOrder<ActualGameState>(-8);
        Container.BindSingle<UpgradesManager>();
        Container.BindSingle<ActualGameState>();
        Container.BindSingle<BoostersManager>();
        Container.InjectScene();
        if (!firstLocation.empty()) {
            ShowLocation(firstLocation);
        }
        if (initialize) {
            Container.Initialize();
        }
        Scene.Awaken();
    }

    UpgradesManager& Upgrades() { return Container.Resolve<UpgradesManager>(); }
    ActualGameState& State() { return Container.Resolve<ActualGameState>(); }
    BoostersManager& Boosters() { return Container.Resolve<BoostersManager>(); }

    static GameBalance& Balance() { return *GameBalanceConfig::Main(); }
    // The location's row multiplier (the row is added when the shipped table has none).
    static void SetModificatior(const std::string& location, float value) {
        LocationRow(location).Modificatior = value;
    }
    // The location's balance row, added when the shipped table has none.
    static LocationBalance& LocationRow(const std::string& location) {
        LocationsBalanceConfig& table = *LocationsBalanceConfig::Instance();
        for (const auto& row : table.Items()) {
            if (row->LocationName == location) {
                return *row;
            }
        }
        auto row = std::make_unique<LocationBalance>();
        row->LocationName = location;
        LocationBalance& added = *row;
        table.Items().push_back(std::move(row));
        table.FillDictionary();
        return added;
    }
    static void RemoveLocationRow(const std::string& location) {
        LocationsBalanceConfig& table = *LocationsBalanceConfig::Instance();
        std::erase_if(table.Items(), [&](const auto& row) { return row->LocationName == location; });
        table.FillDictionary();
    }
    static void SetBoosterDuration(BoosterType type, float minutes) {
        BoostersBalanceConfig::Instance()->GetById(ToString(type))->DurationMinutes = minutes;
    }
    static void ReloadBalance() {
        GameBalanceConfig::ResetInstance();
        LocationsBalanceConfig::ResetInstance();
        BoostersBalanceConfig::ResetInstance();
    }

    void Step(int frames, float dt) {
        for (int i = 0; i < frames; ++i) {
            Engine.Frame(dt);
        }
    }

    // Saves that reached the file (waits for the one running).
    int SavesWritten() {
        Portfolio->WaitForSave();
        return SaveWrites.load();
    }

    void SetMoney(long amount) { Portfolio->Money().Set(Money(amount)); }
    Money CurrentMoney() const { return Portfolio->Money().Value(); }

    // Presses the button at `path` below an open element's root; false when it cannot be pressed.
    static bool Press(const AbstractUiElement& element, std::string_view path) {
        engine::GameObject* object = engine::UiLayoutLoader::Find(element.GetGameObject(), path);
        engine::Button* button = object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
        return button != nullptr && button->Press();
    }

    size_t UpgradeSoundCount() const {
        return static_cast<size_t>(std::count(AudioBackend.PlayedEffects().begin(),
                                              AudioBackend.PlayedEffects().end(), UPGRADE_CLIP));
    }

    // The experience bar of every level: Bias + Step × level.
    ExperienceTerms LevelTerms{3, 10};
    engine::Engine Engine;
    support::TempDirectory Directory;
    engine::SettingsStore Settings{Directory / "settings.json"};
    std::atomic<int> SaveWrites{0};
    std::unique_ptr<PortfolioManager> Portfolio;
    engine::LogCapture Log;
    engine::SignalBus Bus;
    engine::SilentAudioBackend AudioBackend;
    engine::RecordingAnalyticsService Analytics;
    engine::RecordingAttributionService Attribution;
    FakeAdsController Ads;
    engine::Scene Scene{"Main"};
    engine::Container& Container = engine::Container::CreateFor(Scene);
    AudioManager* Audio = nullptr;
    LocationsManager* Locations = nullptr;
    UiManager* Ui = nullptr;

    std::vector<BoosterStateChangedSignal> BoosterSignals;
    int UpgradeSignals = 0;

  private:
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace zrv::testing
