/*
 * Drives the tutorial inside the complete game and checks which step it shows, where its finger
 * points, what ends a step and what analytics receives. The fixture works in two phases:
 * PrepareGame creates the storage, portfolio and recording device, the test then writes the
 * player's progress, and StartGame loads the scene and fetches the objects to observe. Time passes
 * only through the engine frames that Run and RunUntil issue, so a change seen with no frame in
 * between happened synchronously. Steps are plain numbers, with 0 for no step shown.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "balance/LocationBalance.h"
#include "balance/LocationsBalanceConfig.h"
#include "common/Signals.h"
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
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/signals/SignalBus.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/SettingsStore.h"
#include "engine/time/Scheduler.h"
#include "engine/ui/RectTransform.h"
#include "game/DeviceServices.h"
#include "game/GameApplication.h"
#include "game/MainScene.h"
#include "portfolio/MapToken.h"
#include "portfolio/PortfolioManager.h"
#include "support/RecordingDevice.h"
#include "support/TempDirectory.h"
#include "ui/hud/HUDController.h"
#include "ui/hud/UpgradeButton.h"
#include "ui/tutorial/TutorialController.h"
#include "world/IVehicleAI.h"
#include "world/Location.h"
#include "world/LocationsManager.h"
#include "world/Vehicle.h"

namespace {

// Length of one simulated frame in seconds; tests never wait for real time.
constexpr float FRAME = 1.0f / 60.0f;
constexpr const char* FIRST_LOCATION = "Dunes";
constexpr const char* SECOND_LOCATION = "Suburbs";

// The canvas point a rect's pivot falls on, whatever its anchors or parent. A rect with its
// minimum at (10, 20), size (100, 40) and pivot (0.5, 0.5) gives (60, 40). Finger and buttons are
// compared through it because their sizes and pivots may differ.
engine::Vector2 PivotPoint(const engine::RectTransform& rect) {
    const engine::Rect area = rect.CanvasRect();
    return area.Min() + engine::Vector2::Scale(area.Size(), rect.Pivot);
}

// The tutorial in the running main scene: the real services, heads-up display, tracks and vehicles,
// with recording analytics. The player's progress is set before the game starts, as a save would hold it.
class TutorialControllerTest : public ::testing::Test {
  protected:
    void SetUp() override { PrepareGame(); }
    void TearDown() override { EndGame(); }

    // A fresh player in a fresh data directory, the game not started yet.
    void PrepareGame() {
        // The data directory has to be set before the portfolio exists, so that nothing is read
        // from an earlier case's files.
        _directory = std::make_unique<support::TempDirectory>();
        engine::DataDirectory::Set(_directory->Path());
        _settings = std::make_unique<engine::SettingsStore>(*_directory / "settings.json");
        // The portfolio gets a callback instead of the store itself, so it reaches whatever
        // _settings holds at the time of the call.
        _portfolio = zrv::GameApplication::CreatePortfolio(
            _engine.GetScheduler(), [this]() -> engine::SettingsStore& { return *_settings; });
        _analytics = support::FillRecordingDevice(_device, _engine.GetScheduler());
        // The builder captures the fixture and dereferences its members when the scene loads, not
        // here. Progress written to the portfolio between this call and StartGame is therefore
        // what the scene starts from.
        _engine.Scenes().RegisterScene("Main", [this](engine::Scene& scene) {
            zrv::MainScene::Build(scene, _engine, _device, *_portfolio, *_settings);
        });
    }

    // Teardown runs from the users to the used: the pin refers to a vehicle of the scene, the
    // scene was built on the portfolio and settings, and the portfolio reaches the settings
    // through its callback. Resetting the portfolio here also releases it while the engine's
    // scheduler is alive; left to the destructor, _engine would go first, being declared later.
    void EndGame() {
        _held.Dispose();
        _engine.Scenes().UnloadActive();
        _portfolio.reset();
        _settings.reset();
        // Table-driven tests count log lines per case, so the capture has to start empty after
        // each restart.
        _log.Clear();
    }
    // Gives every row of a table its own player and log. The engine object itself is kept.
    // Pointers fetched by StartGame are stale from here until the next StartGame.
    void Restart() {
        EndGame();
        PrepareGame();
    }

    zrv::PortfolioManager& Portfolio() { return *_portfolio; }

    // A record for a location, as the save holds it.
    void SetProgress(const std::string& location, int carsLevel, bool isEverOpened) {
        std::shared_ptr<zrv::MapToken> record = zrv::MapToken::CreateNew(location);
        record->CarsLevel = carsLevel;
        record->IsEverOpenedByPlayer = isEverOpened;
        Portfolio().UpdateMapData(record);
    }

    // Reads the level from the balance config, so the tests keep working when the balance changes.
    // It returns a value, which rules out a fatal assertion here: an unknown location records a
    // failure and yields 0.
    static int OpeningLevelOf(const std::string& location) {
        const zrv::LocationBalance* row = zrv::LocationsBalanceConfig::Instance()->GetById(location);
        EXPECT_NE(row, nullptr) << location;
        return row != nullptr ? row->OpeningLevel : 0;
    }

    // Loads the scene at once and resolves the objects under test from its container. They belong
    // to the scene, so the raw pointers hold until EndGame unloads it.
    void StartGame() {
        engine::Scene& scene = _engine.Scenes().LoadSceneNow("Main");
        _container = engine::Container::Of(scene);
        ASSERT_NE(_container, nullptr);
        _tutorial = &_container->Resolve<zrv::TutorialController>();
        _hud = &_container->Resolve<zrv::HUDController>();
        _locations = &_container->Resolve<zrv::LocationsManager>();
        ASSERT_NE(_hud->TutorialFinger(), nullptr);
    }

    // Runs whole frames, rounding up: Run(FRAME) is exactly one frame, and Run(0) is none.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += FRAME) {
            _engine.Frame(FRAME);
        }
    }
    // Runs frames until `done` holds; false when it never did within `seconds`.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0.0f; t < seconds; t += FRAME) {
            if (done()) {
                return true;
            }
            _engine.Frame(FRAME);
        }
        // The condition is tested before each frame and once more here, so one that already holds
        // costs no frame and one met by the very last frame still counts.
        return done();
    }

    bool IsFingerShown() const { return _hud->TutorialFinger()->GetGameObject().IsActiveSelf(); }
    int Step() const { return _tutorial->ActiveTutorialStep(); }
    // Looks the location up on each call, because LoadLocation can change the current one.
    std::vector<zrv::Vehicle*>& Vehicles() { return _locations->CurrentLocation()->ActiveVehicles; }

    // The steps completed so far, by their analytics values.
    std::vector<std::string> CompletedSteps() const {
        std::vector<std::string> values;
        // Other events are skipped, while a "Tutorial" event with an unexpected parameter fails
        // the test right here. Order is kept, so a step reported twice would appear twice.
        for (const engine::AnalyticsEvent& event : _analytics->Events()) {
            if (event.Name == "Tutorial") {
                EXPECT_EQ(event.Parameter, "TutorialStepCompleted");
                values.push_back(std::get<std::string>(event.Value));
            }
        }
        return values;
    }

    // Pins a vehicle where it stands, as a barrier would: no speed after every frame's physics.
    void Hold(zrv::Vehicle& vehicle) {
        engine::Rigidbody* body = vehicle.GetGameObject().GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        const engine::Vector3 spot = vehicle.GetGameObject().GetTransform().Position();
        _held = _engine.GetScheduler().EveryFrame([&vehicle, body, spot](float) {
            vehicle.GetGameObject().GetTransform().SetPosition(spot);
            body->SetVelocity(engine::Vector3::Zero());
            body->SetAngularVelocity(engine::Vector3::Zero());
        });
    }

    // Storage comes first in the declaration order, so it is destroyed last, after everything that
    // may use it.
    std::unique_ptr<support::TempDirectory> _directory;
    std::unique_ptr<engine::SettingsStore> _settings;
    std::unique_ptr<zrv::PortfolioManager> _portfolio;
    engine::Engine _engine;
    zrv::DeviceServices _device;
    engine::RecordingAnalyticsService* _analytics = nullptr;
    engine::LogCapture _log;
    // Null until StartGame, and borrowed from the loaded scene afterwards.
    engine::Container* _container = nullptr;
    zrv::TutorialController* _tutorial = nullptr;
    zrv::HUDController* _hud = nullptr;
    zrv::LocationsManager* _locations = nullptr;
    engine::Subscription _held;
};

// Each row sets up one player state and names the step expected at the first tick. Where several
// conditions hold, the rows fix the precedence: the new player with money also has a vehicle to
// boost, yet sees step 1 and not step 4.
TEST_F(TutorialControllerTest, TheFirstTickShowsTheFirstStepWhoseConditionHolds) {
    struct Case {
        const char* Name;
        int Money;
        bool IsBarFull;
        bool IsSecondLocationUnlocked;
        bool CarEverBoosted;
        // 0 when no step should appear.
        int Step;
    };
    // Money alone does not bring step 1: the row with the second location unlocked has the same
    // 1000 as the first row but expects 3. In the last row the earlier boost rules out step 4,
    // which leaves only the rescue step, and that needs a stuck vehicle.
    const Case cases[] = {
        {"new player with money", 1000, false, false, false, 1},
        // Nothing affordable: the tick goes on, to the vehicles on the track.
        {"new player without money", 0, false, false, false, 4},
        {"full bar at level 1", 0, true, false, false, 2},
        {"second location unlocked, never opened", 1000, false, true, false, 3},
        // Nothing is stuck on a fresh track.
        {"vehicle boosted before", 0, false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // SetUp has already prepared a game; even the first row discards it, so that all rows
        // start alike.
        Restart();
        Portfolio().Money().Set(zrv::Money(c.Money));
        Portfolio().SetCarEverBoosted(c.CarEverBoosted);
        if (c.IsSecondLocationUnlocked) {
            Portfolio().Level().Set(OpeningLevelOf(SECOND_LOCATION));
        }
        if (c.IsBarFull) {
            // Fills the bar exactly to its maximum without raising the level, which is the state
            // in which the level-up button is offered.
            Portfolio().Experience().Set(Portfolio().CurrentLevelMaxExperience());
        }
        StartGame();
        // Loading shows nothing by itself; steps are chosen in a tick that comes later.
        EXPECT_EQ(Step(), 0);
        EXPECT_FALSE(IsFingerShown());

        // The tick is due after one second. The two extra frames absorb the rounding error of
        // adding up 1/60 s steps.
        Run(1.0f + 2 * FRAME);
        EXPECT_TRUE(_log.Contains("Tutorial processing started."));
        EXPECT_EQ(Step(), c.Step);
        EXPECT_EQ(IsFingerShown(), c.Step != 0);
        if (c.Step != 0) {
            EXPECT_TRUE(_log.Contains("Tutorial step " + std::to_string(c.Step) + " started."));
        }
        // The finger sits on the button of its step, where that button is.
        const engine::RectTransform& finger = *_hud->TutorialFinger();
        // Only steps 2 and 3 have one fixed button. The targets of steps 1 and 4 depend on the
        // state of the game and have tests of their own.
        if (c.Step == 2) {
            EXPECT_EQ(PivotPoint(finger), PivotPoint(*_hud->LevelUpButton()));
        }
        if (c.Step == 3) {
            EXPECT_EQ(PivotPoint(finger), PivotPoint(*_hud->GlobalMapButton()));
        }
        // Showing a step must not report it as completed.
        EXPECT_TRUE(CompletedSteps().empty());
        EXPECT_EQ(_log.ErrorCount(), 0u);
    }
}

// The test does not assume which upgrade button is chosen. It finds the button by position, then
// performs a fixed upgrade to show that the step ends on any of them.
TEST_F(TutorialControllerTest, AnyUpgradeEndsTheUpgradeStepPointedAtAnInteractableButton) {
    Portfolio().Money().Set(zrv::Money(1000));
    StartGame();
    ASSERT_TRUE(RunUntil([&] { return Step() == 1; }, 1.0f + 2 * FRAME));
    const engine::Vector2 finger = PivotPoint(*_hud->TutorialFinger());
    zrv::UpgradeButton* pointed = nullptr;
    for (zrv::UpgradeButton* button : _hud->UpgradeButtons()) {
        // Exact comparison is intended: the finger is placed on the button's pivot point, not
        // merely near it.
        if (PivotPoint(*button->ButtonTransform()) == finger) {
            pointed = button;
        }
    }
    ASSERT_NE(pointed, nullptr) << "the finger is on no upgrade button";
    EXPECT_TRUE(pointed->IsInteractable());
    // Placed once: it stays put while frames go by.
    Run(0.5f);
    EXPECT_EQ(PivotPoint(*_hud->TutorialFinger()), finger);

    // The reward upgrade, whichever button the finger is on.
    _container->Resolve<zrv::UpgradesManager>().UpgradeReward();
    // No frame has run since the upgrade, so the step must end within the call and not at the next
    // tick.
    EXPECT_EQ(Step(), 0);
    EXPECT_FALSE(IsFingerShown());
    EXPECT_EQ(CompletedSteps(), std::vector<std::string>{"Upgrade"});
    // A level above 1 keeps the step from coming back; the next tick moves on.
    Run(1.0f + 2 * FRAME);
    EXPECT_EQ(Step(), 4);
    // Still a single entry: moving on to step 4 neither repeats the report nor adds another.
    EXPECT_EQ(CompletedSteps(), std::vector<std::string>{"Upgrade"});
}

// Covers the two steps that end on an event. Each action runs while its step is shown, and the
// step has to be gone and reported before the next frame.
TEST_F(TutorialControllerTest, LevelUpAndAnyLocationChangeEndTheirSteps) {
    struct Case {
        const char* Name;
        bool IsBarFull;
        int Step;
        // The lambdas capture the fixture and read _container and _locations when called. The
        // table is built before any scene exists, so capturing those pointers by value would store
        // null.
        std::function<void()> Act;
        const char* Value;
    };
    // The level-up row fires only the signal and leaves level and experience alone, which shows
    // that the signal itself ends the step.
    const Case cases[] = {
        {"level up", true, 2, [this] { _container->Resolve<engine::SignalBus>().Fire(zrv::LevelUpSignal{}); },
         "LevelUp"},
        // Re-opening the location already shown counts as well.
        {"same location again", false, 3, [this] { _locations->LoadLocation(FIRST_LOCATION); },
         "SecondLocationOpen"},
        {"second location", false, 3, [this] { _locations->LoadLocation(SECOND_LOCATION); },
         "SecondLocationOpen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Restart();
        if (c.IsBarFull) {
            Portfolio().Experience().Set(Portfolio().CurrentLevelMaxExperience());
        } else {
            // Reaching the opening level unlocks the second location, while the missing "ever
            // opened" record makes step 3 apply.
            Portfolio().Level().Set(OpeningLevelOf(SECOND_LOCATION));
        }
        StartGame();
        ASSERT_TRUE(RunUntil([&] { return Step() == c.Step; }, 1.0f + 2 * FRAME));
        c.Act();
        EXPECT_EQ(Step(), 0);
        EXPECT_FALSE(IsFingerShown());
        EXPECT_EQ(CompletedSteps(), std::vector<std::string>{c.Value});
    }
}

TEST_F(TutorialControllerTest, BoostStepFollowsAVehicleJumpsOffADestroyedOneAndEndsOnAnyBoost) {
    // Three racers, so that others remain when the followed one dies; the upgrade step is past.
    SetProgress(FIRST_LOCATION, 3, true);
    StartGame();
    // The step appears as soon as one vehicle can be followed; the other racers join over the next
    // seconds, hence the second, longer wait.
    ASSERT_TRUE(RunUntil([&] { return Step() == 4; }, 1.0f + 2 * FRAME));
    ASSERT_TRUE(RunUntil([&] { return Vehicles().size() == 3; }, 10.0f));
    ASSERT_NE(_tutorial->FingeredCar(), nullptr);

    // The finger is over the vehicle as the racing camera sees it, in canvas units. Read in a tick of the
    // same frame, before the follow camera moves on.
    zrv::Vehicle* followed = _tutorial->FingeredCar();
    const engine::Camera* camera = _container->Resolve<zrv::GameController>().ActiveCamera();
    ASSERT_NE(camera, nullptr);
    engine::Vector2 finger;
    engine::Vector2 expected;
    // Registered after the scene was built, and it captures locals by reference, so it is disposed
    // before they go out of use. Vehicle, camera and finger are all read at one moment; reading
    // them after the frame would compare the finger with a camera that has already moved.
    engine::Subscription probe = _engine.GetScheduler().EveryFrame([&](float) {
        const engine::Vector3 screen =
            camera->WorldToScreenPoint(followed->GetGameObject().GetTransform().Position());
        // The camera gives screen pixels while the finger lives in canvas units. With a scale
        // factor of 2, the pixel (800, 600) is the canvas point (400, 300).
        expected = engine::Vector2{screen.x, screen.y} / _hud->CanvasScaleFactor();
        finger = PivotPoint(*_hud->TutorialFinger());
    });
    Run(FRAME);
    probe.Dispose();
    EXPECT_NEAR(finger.x, expected.x, 0.01f);
    EXPECT_NEAR(finger.y, expected.y, 0.01f);
    // Rules out a match of two points that both sit at the origin.
    EXPECT_NE(finger, engine::Vector2::Zero());

    // The followed vehicle dies and leaves the track: the finger moves to one still racing.
    followed->TakeDamage(followed->CurrentHp() + 1.0f);
    // A dead vehicle stays on the track for the despawn delay, so the wait covers that delay plus
    // a second. From here on the old pointer is only compared, never dereferenced.
    ASSERT_TRUE(RunUntil([&] { return _tutorial->FingeredCar() != followed; },
                         zrv::Vehicle::DESPAWN_DELAY_SECONDS + 1.0f));
    // Losing the followed vehicle only changes the target; the step itself goes on.
    EXPECT_EQ(Step(), 4);
    ASSERT_NE(_tutorial->FingeredCar(), nullptr);
    EXPECT_TRUE(_tutorial->FingeredCar()->IsAlive());
    EXPECT_TRUE(IsFingerShown());

    // A player's tap boosts a vehicle other than the followed one.
    zrv::Vehicle* tapped = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            for (zrv::Vehicle* vehicle : Vehicles()) {
                // Picks a vehicle whose tap will be a boost: alive, off cooldown, on the ground
                // and faster than the stuck threshold. A slower one could be taken for stuck, and
                // its tap for a rescue.
                if (vehicle != _tutorial->FingeredCar() && vehicle->IsAlive() && !vehicle->IsTapCooldown() &&
                    vehicle->AI().IsOnGround() && vehicle->AI().Velocity() > zrv::Vehicle::STUCK_VELOCITY) {
                    tapped = vehicle;
                    return true;
                }
            }
            return false;
        },
        20.0f));
    // Tapped in the same frame in which the conditions were found true, before physics can change
    // them.
    tapped->OnTap();
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(_tutorial->FingeredCar(), nullptr);
    EXPECT_FALSE(IsFingerShown());
    EXPECT_TRUE(Portfolio().CarEverBoosted());
    EXPECT_EQ(CompletedSteps(), std::vector<std::string>{"BoostVehicle"});
    EXPECT_EQ(_log.ErrorCount(), 0u);
}

// A location change completes step 3 but not step 4. Here the old vehicles go away with their
// location, and the finger has to let go of them without a completion being reported.
TEST_F(TutorialControllerTest, BoostStepFollowsTheNewLocationsVehiclesAfterALocationChange) {
    StartGame();
    ASSERT_TRUE(RunUntil([&] { return Step() == 4; }, 1.0f + 2 * FRAME));
    zrv::Vehicle* before = _tutorial->FingeredCar();
    ASSERT_NE(before, nullptr);

    _locations->LoadLocation(SECOND_LOCATION);
    // Whether a vehicle is already racing right after the load is left open; both paths must end
    // at step 4 on a vehicle of the new location.
    if (Vehicles().empty()) {
        // Nothing races there yet, so nothing can be boosted: the step goes without a completion and comes
        // back once a vehicle does.
        EXPECT_EQ(Step(), 0);
        EXPECT_FALSE(IsFingerShown());
        ASSERT_TRUE(RunUntil([&] { return Step() == 4; }, 5.0f));
    }
    EXPECT_EQ(Step(), 4);
    ASSERT_NE(_tutorial->FingeredCar(), nullptr);
    EXPECT_EQ(_tutorial->FingeredCar()->Location(), _locations->CurrentLocation());
    // An address comparison only; the old vehicle is not touched after the location change.
    EXPECT_NE(_tutorial->FingeredCar(), before);
    EXPECT_TRUE(IsFingerShown());
    EXPECT_TRUE(CompletedSteps().empty());
}

TEST_F(TutorialControllerTest, RescueStepIsAbandonedWhenTheStuckVehicleDrivesOffAndEndsOnARescue) {
    SetProgress(FIRST_LOCATION, 2, true);
    // An earlier boost takes step 4 out of the way, so with the upgrades past level 1 only the
    // rescue step can appear.
    Portfolio().SetCarEverBoosted(true);
    StartGame();
    // Both racers out of the start and driving.
    ASSERT_TRUE(RunUntil([&] { return Vehicles().size() == 2 && !Vehicles()[1]->IsOnStart(); }, 10.0f));
    Run(1.0f);
    EXPECT_EQ(Step(), 0);

    // Refers to the vehicle itself, not to its slot in the list, so later changes to the list do
    // not redirect it.
    zrv::Vehicle& stuck = *Vehicles()[1];
    Hold(stuck);
    ASSERT_TRUE(RunUntil([&] { return Step() == 5; }, 2.0f));
    EXPECT_EQ(_tutorial->FingeredCar(), &stuck);
    EXPECT_TRUE(IsFingerShown());

    // Let go: it drives away by itself, and the step goes without a completion.
    _held.Dispose();
    ASSERT_TRUE(RunUntil([&] { return Step() == 0; }, 5.0f));
    // Abandoning needs a speed above UNSTUCK_VELOCITY, not just any movement.
    EXPECT_GT(stuck.AI().Velocity(), zrv::TutorialController::UNSTUCK_VELOCITY);
    EXPECT_FALSE(IsFingerShown());
    EXPECT_EQ(_tutorial->FingeredCar(), nullptr);
    EXPECT_TRUE(CompletedSteps().empty());
    // Driving off unaided is no rescue, so the flag stays unset and the step may return.
    EXPECT_FALSE(Portfolio().CarEverRescued());

    // Stuck again, shown again; a tap on it returns it to the track and completes the step.
    Hold(stuck);
    ASSERT_TRUE(RunUntil([&] { return Step() == 5; }, 2.0f));
    EXPECT_EQ(_log.Count("Tutorial step 5 started."), 2u);
    // The pin stays on during this wait; otherwise the vehicle would drive off again before it can
    // be tapped.
    ASSERT_TRUE(RunUntil([&] { return !stuck.IsTapCooldown() && !stuck.AI().IsInvulnerable(); }, 5.0f));
    // Released before the tap, since any later frame with the pin in place would drag the rescued
    // vehicle back to the held spot.
    _held.Dispose();
    stuck.OnTap();
    EXPECT_EQ(Step(), 0);
    EXPECT_FALSE(IsFingerShown());
    EXPECT_TRUE(Portfolio().CarEverRescued());
    EXPECT_EQ(CompletedSteps(), std::vector<std::string>{"RescueVehicle"});
    EXPECT_EQ(_log.ErrorCount(), 0u);
}

// The two rows differ only in the rescue flag, the last thing missing from an otherwise finished
// tutorial. The first must never tick; the second ticks, finds nothing to show, and stops once the
// flag is set during play.
TEST_F(TutorialControllerTest, ACompletedTutorialNeverStartsAndOneCompletedInPlayStops) {
    struct Case {
        const char* Name;
        bool CarEverRescued;
    };
    for (const Case& c : {Case{"completed before the start", true}, Case{"rescue still to come", false}}) {
        SCOPED_TRACE(c.Name);
        Restart();
        Portfolio().Level().Set(OpeningLevelOf(SECOND_LOCATION));
        // Plenty of money on purpose: it shows that being able to afford an upgrade does not bring
        // step 1 back at this stage.
        Portfolio().Money().Set(zrv::Money(1000000));
        SetProgress(FIRST_LOCATION, 1, true);
        SetProgress(SECOND_LOCATION, 1, true);
        Portfolio().SetCarEverBoosted(true);
        Portfolio().SetCarEverRescued(c.CarEverRescued);
        StartGame();
        EXPECT_EQ(_log.Contains("Tutorial is completed, skipping tutorial"), c.CarEverRescued);
        EXPECT_EQ(_tutorial->IsRunning(), !c.CarEverRescued);

        Run(1.0f + 2 * FRAME);
        // Nothing to show: no upgrade step at two unlocked locations, no stuck vehicle yet.
        EXPECT_EQ(Step(), 0);
        EXPECT_FALSE(IsFingerShown());
        EXPECT_EQ(_log.Contains("Tutorial processing started."), !c.CarEverRescued);
        if (!c.CarEverRescued) {
            // Only the portfolio changes, with no tap or signal from the test, so the tutorial has
            // to notice it at its next tick.
            Portfolio().SetCarEverRescued(true);
            Run(1.0f + 2 * FRAME);
            EXPECT_TRUE(_log.Contains("Tutorial is completed, stopping tutorial."));
            EXPECT_FALSE(_tutorial->IsRunning());
        }
        // Counted after the stop. The next three seconds would hold about three more ticks if the
        // timer were still running; in the first row the count simply stays at 0.
        const size_t ticks = _log.Count("Tutorial processing started.");
        Run(3.0f);
        EXPECT_EQ(_log.Count("Tutorial processing started."), ticks);
        EXPECT_FALSE(_log.ContainsFragment("Tutorial step"));
        EXPECT_TRUE(CompletedSteps().empty());
    }
}

}  // namespace
