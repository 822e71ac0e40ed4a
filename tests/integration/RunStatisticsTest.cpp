/*
 * Drives a running game with the counters attached and checks the figures they put into the
 * report. Each round causes one of each counted event through the game's services, the main scene
 * is rebuilt between two rounds, and the second round must bring the event counts to two. Frames
 * have to go through the fixture's Frame, which updates the counters after the engine; that is how
 * they keep up with a replaced scene.
 */
#include "app/headless/RunStatistics.h"

#include <gtest/gtest.h>

#include <string>

#include "common/BoosterType.h"
#include "common/Money.h"
#include "economy/BoostersManager.h"
#include "economy/GameController.h"
#include "economy/UpgradesManager.h"
#include "engine/core/Engine.h"
#include "engine/device/VirtualDeviceClock.h"
#include "engine/di/Container.h"
#include "engine/scene/Scene.h"
#include "engine/storage/DataDirectory.h"
#include "game/GameApplication.h"
#include "portfolio/PortfolioManager.h"
#include "support/TempDirectory.h"

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// The running game with the counters attached, as the headless runner drives them.
class RunStatisticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::DataDirectory::Set(_directory.Path());
        _game.Start();
        // At most 120 frames, 2 game seconds, for the loading to reach the main scene.
        for (int i = 0; i < 120 && !IsMainScene(); ++i) {
            Frame();
        }
        ASSERT_TRUE(IsMainScene());
        Frame();  // the scene's components start
    }
    void TearDown() override { _game.Shutdown(); }

    bool IsMainScene() const {
        return _engine.ActiveScene() != nullptr && _engine.ActiveScene()->Name() == "Main";
    }
    void Frame() {
        _engine.Frame(FRAME);
        _statistics.Update();
    }
    engine::Container& Container() { return *engine::Container::Of(*_engine.ActiveScene()); }

    // One of each thing the report counts, done through the game's own services.
    void PlayOneOfEach() {
        // The level-up gets exactly the experience the level needs, and a million in money is set
        // so that the upgrade can be paid.
        zrv::PortfolioManager& portfolio = _game.Portfolio();
        portfolio.AddExperience(portfolio.CurrentLevelMaxExperience());
        _engine.ActiveScene()->FindComponent<zrv::GameController>()->LevelUp();
        portfolio.Money().Set(zrv::Money(1'000'000));
        Container().Resolve<zrv::UpgradesManager>().UpgradeCars();
        Container().Resolve<zrv::BoostersManager>().ApplyBooster(zrv::BoosterType::Reward);
        // Two events of the same category, but the report must count just one step: the second has
        // another name.
        _game.Device().Analytics->LogEvent("Tutorial", "TutorialStepCompleted", 1);
        _game.Device().Analytics->LogEvent("Tutorial", "Other", 1);
        _engine.SetApplicationPaused(true);
        // The save made on pausing is finished before the clock moves, so the 30 seconds fall
        // wholly into the time away.
        portfolio.WaitForSave();
        _game.VirtualClock()->AdvanceSeconds(30.0);  // below the offline delay: paid silently
        _engine.SetApplicationPaused(false);
        Frame();
    }

    nlohmann::ordered_json Report() const {
        nlohmann::ordered_json report;
        _statistics.FillReport(report);
        return report;
    }

    // The order matters: the game takes the engine, and the counters take both, so each must be
    // declared after what it uses and is destroyed before it.
    support::TempDirectory _directory;
    engine::Engine _engine;
    zrv::GameApplication _game{_engine,
                               zrv::GameLaunchOptions{.IsHeadless = true, .AdsPolicy = std::nullopt}};
    app::RunStatistics _statistics{_engine, _game, 1.0};
};

TEST_F(RunStatisticsTest, CountsTheGamesEventsAndListensAgainToARebuiltMainScene) {
    PlayOneOfEach();
    nlohmann::ordered_json report = Report();
    EXPECT_EQ(report["level_ups"], 1);
    EXPECT_EQ(report["upgrades_bought"], 1);
    EXPECT_EQ(report["boosters_granted"], 1);
    EXPECT_EQ(report["tutorial_steps_completed"], 1);
    EXPECT_EQ(report["notifications_scheduled"], 1);
    EXPECT_EQ(report["offline_payouts"], 1);
    // The 30 seconds away were paid, as the payout count shows, but without a window.
    EXPECT_EQ(report["welcome_back_windows"], 0);
    EXPECT_EQ(report["opened_locations"], 1);

    // A reset rebuilds the main scene: the new scene's services are counted, the old ones are gone.
    // (The new scene may sit at the old one's address.)
    _engine.Scenes().LoadScene("Main");
    // The first frame brings in the new scene and the second starts its components, as in SetUp.
    Frame();
    ASSERT_TRUE(IsMainScene());
    Frame();
    PlayOneOfEach();
    report = Report();
    // One from each round. A 1 would mean that the new scene was not listened to or the old count
    // was lost; a 3 would mean that the second event was counted twice.
    EXPECT_EQ(report["level_ups"], 2);
    EXPECT_EQ(report["upgrades_bought"], 2);
    EXPECT_EQ(report["boosters_granted"], 2);
    EXPECT_EQ(report["tutorial_steps_completed"], 2);
    EXPECT_EQ(report["notifications_scheduled"], 2);
    EXPECT_EQ(report["offline_payouts"], 2);

    // The frames above add no point by themselves: one call here makes a timeline of size 1.
    _statistics.RecordMinute(1);
    report = Report();
    ASSERT_EQ(report["timeline"].size(), 1u);
    EXPECT_EQ(report["timeline"][0]["minute"], 1);
    // Money is written as text, so it is compared with ToString().
    EXPECT_EQ(report["timeline"][0]["money"], _game.Portfolio().Money().Value().ToString());
    EXPECT_EQ(report["timeline"][0]["level"], _game.Portfolio().Level().Value());
}

}  // namespace
