/*
 * Starts the game with a recording device in place of real services and checks the order in which
 * it comes up. The fixture registers two scene builders: Loading waits for the analytics check,
 * which the tests complete by hand, and then switches to Main, which a probe component joins ahead
 * of the game's own objects. Frames are run one by one, so a test can stop between composition of
 * the main scene and its first frame. Results are read from the captured log, the container's
 * binding and initialisation orders and the scene's objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "common/Signals.h"
#include "economy/ActualGameState.h"
#include "economy/BoostersManager.h"
#include "economy/GameController.h"
#include "economy/UpgradesManager.h"
#include "engine/ads/LocalRewardedAdService.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/device/RecordingAnalyticsService.h"
#include "engine/device/RecordingAttributionService.h"
#include "engine/device/RecordingNotificationService.h"
#include "engine/device/UrlOpener.h"
#include "engine/device/VirtualDeviceClock.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/signals/SignalBus.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayoutLoader.h"
#include "game/DeviceServices.h"
#include "game/GameApplication.h"
#include "game/LoadingScene.h"
#include "game/MainScene.h"
#include "portfolio/PortfolioManager.h"
#include "services/AudioManager.h"
#include "services/GameEffects.h"
#include "services/RewardedAdsController.h"
#include "support/RecordingDevice.h"
#include "support/TempDirectory.h"
#include "ui/UiManager.h"
#include "ui/hud/HUDController.h"
#include "ui/tutorial/TutorialController.h"
#include "ui/worldspace/FlyOffText.h"
#include "ui/worldspace/FlyOffTextController.h"
#include "world/Location.h"
#include "world/LocationsManager.h"
#include "world/PlayerActionsController.h"
#include "world/VehicleSignals.h"

namespace {

// A scene component built before the game's own: its construct step announces a location on the bus, as
// the game controller's first location load does, before anyone listens; its start step runs on the
// first frame.
class ConstructProbe : public engine::Component {
  public:
    // The subscriber count is taken before the signal is fired, so it tells who would have heard
    // it. The two log lines of this class serve as marks: their places in the captured log show
    // when the construct and start steps ran relative to the services.
    void InjectDependencies(engine::Container& container) override {
        engine::SignalBus& bus = container.Resolve<engine::SignalBus>();
        SubscribersAtFirstLocation = bus.SubscriberCount<zrv::LocationChangedSignal>();
        engine::Log::Info("probe: construct");
        bus.Fire(zrv::LocationChangedSignal{true});
    }
    void Start() override { engine::Log::Info("probe: start"); }

    // Starts at a number no check expects, so a probe whose construct step never ran cannot pass
    // for one that found zero subscribers.
    size_t SubscribersAtFirstLocation = 99;
};

// Holds what outlives a single scene: settings, portfolio, engine and device. The scenes are
// rebuilt on loading, so pointers into them, _probe among them, are good only while their scene
// exists.
class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The portfolio saves into the data directory: keep it out of the user's own.
        engine::DataDirectory::Set(_directory.Path());
        // The settings come through a function, called when the portfolio wants them, and are
        // handed over by reference, so they must outlive the portfolio; the member order below
        // sees to that.
        _portfolio = zrv::GameApplication::CreatePortfolio(
            _engine.GetScheduler(), [this]() -> engine::SettingsStore& { return _settings; });
        // Keeps a pointer to the recording analytics service, through which the tests decide when
        // and how the start-up check ends. The device is filled before a scene is loaded because
        // both builders pass it on.
        _analytics = support::FillRecordingDevice(_device, _engine.GetScheduler());
        engine::SceneManager& scenes = _engine.Scenes();
        scenes.RegisterScene("Loading", [this, &scenes](engine::Scene& scene) {
            zrv::LoadingScene::Build(scene, _device, scenes);
        });
        // Registering only stores the builder; it runs when the scene is loaded. _probe therefore
        // stays null until Main is being composed, which one test uses as its sign that this has
        // happened.
        scenes.RegisterScene("Main", [this](engine::Scene& scene) {
            _probe = &scene.CreateObject("ConstructProbe").AddComponent<ConstructProbe>();
            zrv::MainScene::Build(scene, _engine, _device, *_portfolio, _settings);
        });
    }

    // Gives the position of the first matching line. A missing line is recorded as a failure and
    // the size of the list is returned, one past the last valid index, so the caller can go on
    // comparing. EXPECT is used because GoogleTest allows ASSERT only in functions returning void.
    size_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
        auto found = std::find(lines.begin(), lines.end(), line);
        EXPECT_NE(found, lines.end()) << "missing log line: " << line;
        return static_cast<size_t>(found - lines.begin());
    }

    // Runs the loading scene until the frame that switches to the main scene: the main scene is composed
    // (bindings made, services initialised) but none of its components has started.
    engine::Scene* ComposeMain() {
        // The analytics check must be completed before the frames run, as the loading scene waits
        // for its outcome. The loop is capped at ten frames so that a start-up which never leaves
        // Loading ends in a null result, which callers assert on, and not in a hang.
        _engine.Scenes().LoadSceneNow("Loading");
        EXPECT_TRUE(_analytics->CompleteCheck(engine::DependencyStatus::Available));
        for (int frame = 0; frame < 10; ++frame) {
            _engine.Frame(1.0f / 60.0f);
            if (_engine.ActiveScene()->Name() == "Main") {
                return _engine.ActiveScene();
            }
        }
        return nullptr;
    }

    // Members are destroyed in reverse order, so the directory comes first to be removed last,
    // after the settings whose file lies in it.
    support::TempDirectory _directory;
    engine::SettingsStore _settings{_directory / "settings.json"};
    // Outlives the engine, which tears down the scene that uses it.
    std::unique_ptr<zrv::PortfolioManager> _portfolio;
    engine::Engine _engine;
    zrv::DeviceServices _device;
    engine::RecordingAnalyticsService* _analytics = nullptr;
    ConstructProbe* _probe = nullptr;
    // Capturing begins when the fixture is constructed, ahead of SetUp, so lines logged while the
    // portfolio and the device are made count as well.
    engine::LogCapture _log;
};

TEST_F(StartupTest, LoadingSceneLabelsTheVersionAndLoadsMainWhetherOrNotAnalyticsStarts) {
    struct Case {
        engine::DependencyStatus Status;
        size_t Errors;
    };
    // The failing check first: the recording service stays started once it was.
    for (const Case& c :
         {Case{engine::DependencyStatus::Unwritable, 2}, Case{engine::DependencyStatus::Available, 0}}) {
        // Both cases share one log, and the errors of the failing case would otherwise be counted
        // again in the second.
        _log.Clear();
        _engine.Scenes().LoadSceneNow("Loading");
        engine::Scene* loading = _engine.ActiveScene();
        ASSERT_NE(loading, nullptr);
        engine::GameObject* screen = loading->FindObject("LoadingScreen");
        ASSERT_NE(screen, nullptr);
        // The initialised line comes before the check has finished.
        EXPECT_TRUE(_log.Contains("Analytics service initialised."));
        EXPECT_TRUE(_analytics->IsCheckPending());

        // Completing the check is what produces the outcome: an unwritable status logs two errors
        // and leaves the service stopped, an available one logs none and starts it. Both lead on
        // to Main below, so a failed service must not hold up the game.
        ASSERT_TRUE(_analytics->CompleteCheck(c.Status));
        EXPECT_EQ(_log.ErrorCount(), c.Errors);
        EXPECT_EQ(_analytics->IsStarted(), c.Errors == 0);
        EXPECT_EQ(_log.Contains("Analytics service failed to start."), c.Errors != 0);
        engine::GameObject* label = screen->FindChild("VersionLabel");
        ASSERT_NE(label, nullptr);
        engine::Text* version = label->GetComponent<engine::Text>();
        ASSERT_NE(version, nullptr);
        // Read before the frames run, because the label belongs to the loading scene and the loop
        // below leaves that scene.
        EXPECT_EQ(version->GetText(), std::string("Ver. ") + ZRV_VERSION);

        for (int frame = 0; frame < 10 && _engine.ActiveScene()->Name() != "Main"; ++frame) {
            _engine.Frame(1.0f / 60.0f);
        }
        EXPECT_EQ(_engine.ActiveScene()->Name(), "Main");
    }
}

TEST_F(StartupTest, AMinimumLoadingTimeHoldsTheLoadingScreenWithTheBarGrowingThenLoadsMain) {
    engine::SceneManager& scenes = _engine.Scenes();
    // Registering the name again takes the place of the fixture's builder, this time with a
    // minimum of one second. It has to happen before the scene is loaded, since the builder runs
    // at that point.
    scenes.RegisterScene("Loading", [this, &scenes](engine::Scene& scene) {
        zrv::LoadingScene::Build(scene, _device, scenes, 1.0f);
    });
    scenes.LoadSceneNow("Loading");
    ASSERT_TRUE(_analytics->CompleteCheck(engine::DependencyStatus::Available));
    engine::Image* bar = engine::UiLayoutLoader::Find(*_engine.ActiveScene()->FindObject("LoadingScreen"),
                                                      "LoadingBarFrame/LoadingBarFill")
                             ->GetComponent<engine::Image>();
    // Below any real fill, so the first frame passes the growth check even if the bar is still at
    // zero.
    float lastFill = -1.0f;
    // 0.9 s of frames: still the loading screen, its bar growing all the while.
    for (int frame = 0; frame < 54; ++frame) {
        _engine.Frame(1.0f / 60.0f);
        // An ASSERT and placed ahead of the bar: once Main is active the loading scene's image is
        // no longer there to be read, so the test has to stop here.
        ASSERT_EQ(_engine.ActiveScene()->Name(), "Loading") << "frame " << frame;
        EXPECT_GT(bar->FillAmount(), lastFill);
        lastFill = bar->FillAmount();
    }
    EXPECT_LT(lastFill, 1.0f);
    // 54 frames have passed, or 0.9 s. Twenty more reach about 1.23 s, which leaves room for the
    // one-second minimum and the few frames the switch itself takes.
    for (int frame = 0; frame < 20 && _engine.ActiveScene()->Name() != "Main"; ++frame) {
        _engine.Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(_engine.ActiveScene()->Name(), "Main");
}

TEST_F(StartupTest, MainSceneConstructsThenInitialisesServicesThenStartsOnTheFirstFrame) {
    _engine.Scenes().LoadSceneNow("Loading");
    ASSERT_TRUE(_analytics->CompleteCheck(engine::DependencyStatus::Available));
    // Ends with the frame that composes Main, when the probe has been constructed but not started.
    for (int frame = 0; frame < 10 && _probe == nullptr; ++frame) {
        _engine.Frame(1.0f / 60.0f);
    }
    ASSERT_NE(_probe, nullptr);
    // One frame more, in which the start steps run; without it the "probe: start" line would be
    // missing from the log.
    _engine.Frame(1.0f / 60.0f);

    const std::vector<std::string> lines = _log.Lines();
    const size_t construct = IndexOf(lines, "probe: construct");
    const size_t initialise = IndexOf(lines, "Initialising the rewarded-video ad service.");
    const size_t start = IndexOf(lines, "probe: start");
    // Positions in one log stand for order in time: the probe is constructed, then the ad service
    // initialised, then the probe started.
    EXPECT_LT(construct, initialise);
    EXPECT_LT(initialise, start);

    // The location announced during composition reached nobody, and said nothing about it.
    EXPECT_EQ(_probe->SubscribersAtFirstLocation, 0u);
    EXPECT_EQ(_log.ErrorCount(), 0u);
}

TEST_F(StartupTest, EveryBoundServiceIsReadyForTheLoadedTrackBeforeTheFirstFrameAndVehiclesComeOnIt) {
    engine::Scene* main = ComposeMain();
    ASSERT_NE(main, nullptr);
    // The container is looked up from the scene it was made for, so it belongs to this Main and
    // has to be fetched again after another load.
    engine::Container& container = *engine::Container::Of(*main);
    const zrv::LocationsManager& locations = container.Resolve<zrv::LocationsManager>();
    ASSERT_NE(locations.CurrentLocation(), nullptr);
    // Step 8 ran for the loaded track: prices, derived values and the booster table are there.
    EXPECT_GT(container.Resolve<zrv::UpgradesManager>().CurrentCarUpgradePrice(), 0.0f);
    EXPECT_GT(container.Resolve<zrv::ActualGameState>().ActualFinishReward().Value(), zrv::Money(0));
    EXPECT_EQ(container.Resolve<zrv::BoostersManager>().BoosterRemainingSeconds().size(), 4u);
    EXPECT_NE(container.TryResolve<zrv::PlayerActionsController>(), nullptr);
    EXPECT_NE(container.TryResolve<zrv::IAdsController>(), nullptr);
    const zrv::GameController& controller = container.Resolve<zrv::GameController>();
    EXPECT_NE(controller.ActiveCamera(), nullptr);
    // Taken before a frame has run, so that the vehicles found further down are known to come from
    // the frames and not from composition.
    EXPECT_EQ(controller.Vehicles(), nullptr);

    // Step 9, the first frame of the main scene: the vehicles manager fills the track.
    for (int frame = 0; frame < 5; ++frame) {
        _engine.Frame(1.0f / 60.0f);
    }
    EXPECT_NE(controller.Vehicles(), nullptr);
    EXPECT_FALSE(locations.CurrentLocation()->ActiveVehicles.empty());
    EXPECT_EQ(_log.ErrorCount(), 0u);
}

TEST_F(StartupTest, CompositionMakesTheWholeBindingTableInOrderAndInitialisesInExecutionOrder) {
    engine::Scene* main = ComposeMain();
    ASSERT_NE(main, nullptr);
    engine::Container& container = *engine::Container::Of(*main);

    // The scene's single objects are the scene's own components, bound in the table's order.
    EXPECT_EQ(&container.Resolve<zrv::GameController>(),
              main->FindObject("GameController")->GetComponent<zrv::GameController>());
    EXPECT_EQ(&container.Resolve<zrv::UiManager>(),
              main->FindObject("UiManager")->GetComponent<zrv::UiManager>());
    EXPECT_EQ(&container.Resolve<zrv::GameEffects>(),
              main->FindObject("GameEffects")->GetComponent<zrv::GameEffects>());
    EXPECT_EQ(&container.Resolve<zrv::LocationsManager>(),
              main->FindObject("LocationsManager")->GetComponent<zrv::LocationsManager>());
    EXPECT_EQ(&container.Resolve<engine::Camera>(),
              main->FindObject("Main Camera")->GetComponent<engine::Camera>());
    EXPECT_EQ(&container.Resolve<zrv::AudioManager>(),
              main->FindObject("AudioManager")->GetComponent<zrv::AudioManager>());
    // The HUD controller is looked for below the canvas object as well, unlike the others, which
    // sit directly on the object that is named.
    EXPECT_EQ(&container.Resolve<zrv::HUDController>(),
              main->FindObject("HUDCanvas")->GetComponentInChildren<zrv::HUDController>());
    const std::vector<std::type_index> table = {
        typeid(zrv::GameController),
        typeid(zrv::UiManager),
        typeid(zrv::GameEffects),
        typeid(zrv::LocationsManager),
        typeid(engine::Camera),
        typeid(zrv::AudioManager),
        typeid(zrv::HUDController),
        typeid(zrv::UpgradesManager),
        typeid(zrv::ActualGameState),
        typeid(zrv::BoostersManager),
        typeid(zrv::PlayerActionsController),
        typeid(zrv::RewardedAdsController),
        typeid(zrv::IAdsController),
        typeid(zrv::FlyOffTextController),
        typeid(zrv::TutorialController),
    };
    const std::vector<std::type_index>& bound = container.BindingOrder();
    size_t previous = 0;
    // Checks relative order only, so further bindings may stand between the listed ones. A type
    // found at 2 after one found at 3 fails, since 2 is below the previous position. The first
    // missing type ends the test.
    for (const std::type_index& type : table) {
        const auto found = std::find(bound.begin(), bound.end(), type);
        ASSERT_NE(found, bound.end()) << type.name() << " is not bound";
        const size_t at = static_cast<size_t>(found - bound.begin());
        EXPECT_GE(at, previous) << type.name() << " is bound out of the table's order";
        previous = at;
    }
    // The services share one instance under every name they answer to.
    EXPECT_EQ(&container.Resolve<zrv::IAdsController>(),
              static_cast<zrv::IAdsController*>(&container.Resolve<zrv::RewardedAdsController>()));

    // Initialised: the upgrades first, the derived state second, then the rest in binding order.
    const std::vector<std::type_index>& initialised = container.InitializationOrder();
    // IAdsController is absent although it is bound, because it is another name for the
    // rewarded-ads controller and one object is to be initialised once. The upgrades lead because
    // the derived state is worked out after them.
    const std::vector<std::type_index> expected = {
        typeid(zrv::UpgradesManager),       typeid(zrv::ActualGameState),
        typeid(zrv::BoostersManager),       typeid(zrv::PlayerActionsController),
        typeid(zrv::RewardedAdsController), typeid(zrv::FlyOffTextController),
        typeid(zrv::TutorialController),
    };
    // Guards the indexing below. The list is compared as a beginning only, so services initialised
    // after these seven do not break the test.
    ASSERT_GE(initialised.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(initialised[i], expected[i]) << "initialised " << i << ": " << initialised[i].name();
    }

    // One pool per vehicle kind, filled before the first request, under its own group.
    for (const char* group : {"Buggies", "Cars", "SUVs", "Musclecars", "Bolides"}) {
        const engine::GameObject* object = main->FindObject(group);
        ASSERT_NE(object, nullptr) << group;
        EXPECT_EQ(object->Children().size(), 20u) << group;
    }
    const engine::GameObject* texts = main->FindObject("FlyOffTexts");
    ASSERT_NE(texts, nullptr);
    // The fly-off texts are filled ahead in the same way, ten of them under one group, and the
    // factory that hands them out has to be bound as well.
    EXPECT_EQ(texts->Children().size(), 10u);
    EXPECT_NE(container.TryResolve<zrv::FlyOffText::Factory>(), nullptr);
    // The bus carries the ten signals.
    engine::SignalBus& bus = container.Resolve<engine::SignalBus>();
    EXPECT_TRUE(bus.IsDeclared<zrv::FinishLineCrossedSignal>());
    EXPECT_TRUE(bus.IsDeclared<zrv::VehicleDestroyedSignal>());
    EXPECT_TRUE(bus.IsDeclared<zrv::BoosterStateChangedSignal>());
    EXPECT_TRUE(bus.IsDeclared<zrv::UpgradeSignal>());
    EXPECT_TRUE(bus.IsDeclared<zrv::GamePausedSignal>());
    EXPECT_TRUE(bus.IsDeclared<zrv::LocationChangedSignal>());
    EXPECT_TRUE(bus.IsDeclared<zrv::CameraChangedSignal>());
    EXPECT_TRUE(bus.IsDeclared<zrv::LevelUpSignal>());
    EXPECT_TRUE(bus.IsDeclared<zrv::VehicleBoostedSignal>());
    EXPECT_TRUE(bus.IsDeclared<zrv::VehicleRescuedSignal>());
}

}  // namespace
