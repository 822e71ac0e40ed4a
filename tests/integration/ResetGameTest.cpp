/*
 * Runs the game inside the test process, frame by frame, and presses the reset button of the
 * cheats window. Progress is first raised and saved; after the press, money, level and car level
 * must be back at their starting values, and the loading and main scenes must come up again
 * without a logged error. Game time moves only while the test runs frames. The portfolio object
 * outlives the reset, but the main scene and its container are replaced, so whatever belongs to
 * the scene has to be fetched again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "common/Money.h"
#include "engine/core/Engine.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiLayoutLoader.h"
#include "game/GameApplication.h"
#include "portfolio/MapToken.h"
#include "portfolio/PortfolioManager.h"
#include "support/TempDirectory.h"
#include "ui/UiManager.h"
#include "ui/windows/CheatsWindow.h"
#include "world/Location.h"
#include "world/LocationsManager.h"

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// The whole game in this process, started as a front end starts it.
class ResetGameTest : public ::testing::Test {
  protected:
    // The game sits in an optional so that it is built here, after the data directory points to
    // the temporary one, and not together with the fixture.
    void SetUp() override {
        engine::DataDirectory::Set(_directory.Path());
        engine::SettingsStore::ResetDefault();
        _game.emplace(_engine, zrv::GameLaunchOptions{.IsHeadless = true, .AdsPolicy = std::nullopt});
        _game->Start();
    }
    // The settings store is reached through static calls and so outlasts the fixture; it is reset
    // here as well as in SetUp to keep tests apart.
    void TearDown() override {
        _game.reset();
        _engine.Scenes().UnloadActive();
        engine::SettingsStore::ResetDefault();
    }

    // Runs frames until the scene `name` is active (at most `limit`); the names of the scenes seen.
    std::string RunUntil(const std::string& name, int limit = 600) {
        // Each change of scene adds a space and the name, which gives " Loading Main". The text
        // after the last space is the latest scene, so names must not contain spaces. The target
        // is added before the loop ends. If the limit runs out (600 frames, 10 game seconds), the
        // target is absent from the result and the caller's comparison fails.
        std::string seen;
        for (int i = 0; i < limit; ++i) {
            const std::string current = _engine.ActiveScene() != nullptr ? _engine.ActiveScene()->Name() : "";
            if (seen.empty() || seen.substr(seen.rfind(' ') + 1) != current) {
                seen += " " + current;
            }
            if (current == name) {
                break;
            }
            _engine.Frame(FRAME);
        }
        return seen;
    }
    void RunSeconds(float seconds) {
        for (float t = 0.0f; t < seconds; t += FRAME) {
            _engine.Frame(FRAME);
        }
    }
    std::string LogText() const {
        std::string text;
        for (const std::string& line : _log.Lines()) {
            text += line + "\n";
        }
        return text;
    }
    // Looked up on each call, because a reset puts a new scene with its own container in place.
    engine::Container& MainContainer() { return *engine::Container::Of(*_engine.ActiveScene()); }
    const zrv::Location& Current() {
        return *MainContainer().Resolve<zrv::LocationsManager>().CurrentLocation();
    }

    // Members are destroyed in reverse order: the game before the engine it was given, and the
    // directory last.
    support::TempDirectory _directory;
    engine::LogCapture _log;
    engine::Engine _engine;
    std::optional<zrv::GameApplication> _game;
};

TEST_F(ResetGameTest, ResetGameClearsTheSaveAndRunsTheWholeStartUpAgainOnAFreshPortfolio) {
    ASSERT_EQ(RunUntil(zrv::GameApplication::MAIN_SCENE), " Loading Main");
    RunSeconds(5.0f);
    zrv::PortfolioManager& portfolio = _game->Portfolio();
    // Values far from a new game's 0, 1 and 1, so any that survives the reset shows up.
    portfolio.Money().Set(zrv::Money(123456));
    portfolio.Level().Set(7);
    Current().MapData->CarsLevel = 6;
    // Waiting for the save keeps the file check from depending on how soon the writing is done.
    portfolio.Save();
    portfolio.WaitForSave();
    ASSERT_TRUE(std::filesystem::exists(portfolio.SaveFilePath()));

    zrv::CheatsWindow* cheats = MainContainer().Resolve<zrv::UiManager>().Show<zrv::CheatsWindow>();
    ASSERT_NE(cheats, nullptr);
    engine::GameObject* button =
        engine::UiLayoutLoader::Find(cheats->GetGameObject(), zrv::CheatsWindow::RESET_GAME_BUTTON);
    ASSERT_TRUE(button->GetComponent<engine::Button>()->Press());
    // No frame has run since the press, so the portfolio must be cleared within the press itself.
    EXPECT_EQ(portfolio.Money().Value(), zrv::Money(0));
    EXPECT_EQ(portfolio.Level().Value(), 1);

    // The loading screen first, then a new main scene, all in this process.
    _engine.Frame(FRAME);
    // One frame is enough to bring up the loading scene.
    ASSERT_EQ(_engine.ActiveScene()->Name(), zrv::GameApplication::LOADING_SCENE);
    ASSERT_EQ(RunUntil(zrv::GameApplication::MAIN_SCENE), " Loading Main");
    EXPECT_EQ(_log.ErrorCount(), 0u) << LogText();

    // Built from a fresh portfolio: the game's same one, bound into the new scene, with a new game in it.
    EXPECT_EQ(&MainContainer().Resolve<zrv::PortfolioManager>(), &portfolio);
    // Checked a second time, since the start-up in between could have brought old values back.
    EXPECT_EQ(portfolio.Money().Value(), zrv::Money(0));
    EXPECT_EQ(portfolio.Level().Value(), 1);
    const zrv::Location& location = Current();
    ASSERT_NE(location.MapData, nullptr);
    EXPECT_EQ(location.MapData->CarsLevel, 1);
    // The same pointer, not equal copies: a change to the location's data is a change to the
    // portfolio's.
    EXPECT_EQ(portfolio.GetMapData(location.LocationName), location.MapData);

    // And the game runs on: cars spawn and lap, the finish line pays.
    RunSeconds(40.0f);
    EXPECT_GE(Current().ActiveVehicles.size(), 1u);
    EXPECT_GT(portfolio.Money().Value(), zrv::Money(0));
    EXPECT_EQ(_log.ErrorCount(), 0u) << LogText();
}

}  // namespace
