/*
 * Checks the controller that ties the game together: loading the last track, switching cameras,
 * paying for finish line crossings, levelling up, asking for a rating and storing the debug flag.
 * The fixture builds five locations, a main camera and the controller, but leaves Compose to each
 * test, so that a test can first change the stored location or the balance. Results are read from
 * the portfolio, the open windows, the log and the recorded analytics, attribution and camera
 * signals. A level-up needs a full experience bar, which is why tests call FillBar before LevelUp.
 */
#include "economy/GameController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/AttributionTokens.h"
#include "engine/device/UrlOpener.h"
#include "engine/scene/Camera.h"
#include "services/GameEffects.h"
#include "support/EconomyTestFixture.h"
#include "ui/effects/MoneyReceivedEffect.h"
#include "ui/windows/LevelUpWindow.h"
#include "world/VehicleSignals.h"

namespace zrv::testing {
namespace {

class GameControllerTest : public EconomyFixture {
  protected:
    void SetUp() override {
        Bus.DeclareSignal<CameraChangedSignal>(true);
        Bus.DeclareSignal<LevelUpSignal>(true);
        // Stores each chosen camera as its position in the shown track, so a test can compare the
        // whole sequence with a list of numbers.
        _cameraSubscription = Bus.Subscribe<CameraChangedSignal>(
            [this](const CameraChangedSignal& s) { CameraOrder.push_back(CameraNumber(s.Camera)); });
        for (const char* name : {"First", "Second", "Third", "Fourth", "Fifth"}) {
            AddLocation(name);
            SetModificatior(name, 1.0f);
        }
        Portfolio->SetLastOpenedLocation("First");
        Audio->WindowSounds = {engine::AudioClip::Sweep("window", 440.0f, 520.0f, 0.05f)};
        Effects = &Scene.CreateObject("GameEffects").AddComponent<GameEffects>();
        Container.BindInstance(*Effects);
        Container.BindInstance<engine::IUrlOpener>(Opener);
        engine::GameObject& main = Scene.CreateObject("Main Camera");
        MainCamera = &main.AddComponent<engine::Camera>();
        // The controller and its main camera are in place before a test calls Compose, which loads
        // the location.
        Controller = &Scene.CreateObject("GameController").AddComponent<GameController>();
        Controller->MainCamera = MainCamera;
    }

    // Gives the shown track `count` cameras, all off, as a freshly built track has them.
    void GiveCameras(int count) {
        Location& location = *Current();
        for (int i = 0; i < count; ++i) {
            // Names count from 1, like the numbers CameraNumber returns, and each camera is made a
            // child of the track's object.
            engine::GameObject& object =
                Scene.CreateObject("Camera" + std::to_string(i + 1), &location.GetGameObject());
            location.Cameras.push_back(&object.AddComponent<engine::Camera>());
            object.SetActive(false);
        }
    }
    // Gives the camera's position counted from 1. 0 stands for no location or for a camera outside
    // the track's list, such as the main camera.
    int CameraNumber(const engine::Camera* camera) const {
        const Location* location = Current();
        if (location == nullptr) {
            return 0;
        }
        auto found = std::find(location->Cameras.begin(), location->Cameras.end(), camera);
        return found == location->Cameras.end() ? 0 : static_cast<int>(found - location->Cameras.begin()) + 1;
    }
    size_t AnalyticsCount(const std::string& value) const {
        // Event values can be a number or a text. Wrapping the text in the variant compares both
        // kind and content, so a numeric value never matches.
        const std::variant<int, std::string> wanted(value);
        return static_cast<size_t>(std::count_if(Analytics.Events().begin(), Analytics.Events().end(),
                                                 [&](const auto& e) { return e.Value == wanted; }));
    }
    static void SetOpeningLevel(const std::string& location, int level) {
        LocationRow(location).OpeningLevel = level;
    }

    // The level-up button shows only with a full bar.
    void FillBar() { Portfolio->Experience().Set(Portfolio->CurrentLevelMaxExperience()); }

    // The scene owns the objects behind these pointers; the fixture only refers to them.
    GameEffects* Effects = nullptr;
    engine::UrlOpener Opener{""};
    engine::Camera* MainCamera = nullptr;
    GameController* Controller = nullptr;
    std::vector<int> CameraOrder;

  private:
    // Declared after CameraOrder and therefore destroyed before it, since the callback appends to
    // that list.
    engine::Subscription _cameraSubscription;
};

TEST_F(GameControllerTest, ConstructStepLoadsTheLastLocationAndCyclesItsCamerasWithWrapAround) {
    Portfolio->SetLastOpenedLocation("Second");
    Compose();
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->LocationName, "Second");
    // No camera yet: the main camera stays; three cameras then cycle 1, 2, 3, 1, 2.
    GiveCameras(3);
    // Five presses over three cameras go once round and on to the second, so Cameras[1] is the
    // active one at the end and the main camera is off.
    for (int press = 0; press < 5; ++press) {
        Controller->ChangeCamera();
    }
    EXPECT_EQ(CameraOrder, (std::vector<int>{1, 2, 3, 1, 2}));
    EXPECT_FALSE(MainCamera->GetGameObject().IsActiveSelf());
    EXPECT_EQ(Controller->ActiveCamera(), Current()->Cameras[1]);
    EXPECT_TRUE(Current()->Cameras[1]->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(Current()->Cameras[0]->GetGameObject().IsActiveSelf());
}

TEST_F(GameControllerTest, ALastLocationThatIsNoTrackFallsBackToTheFirst) {
    Portfolio->SetLastOpenedLocation("Taken Out");
    Compose();
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->LocationName, "First");
    // The fallback is also written back to the portfolio, so the unusable name does not stay
    // stored.
    EXPECT_EQ(Portfolio->LastOpenedLocation(), "First");
    EXPECT_TRUE(Log.Contains("The last track shown, \"Taken Out\", is not a track; starting on the first."));
}

TEST_F(GameControllerTest, AFinishLineCrossingPaysTheRewardAndTheExperienceGain) {
    Compose();
    SetMoney(100);
    // The reward and the experience are read before the crossing, so the expected values do not
    // depend on what the crossing itself changes.
    const Money reward = State().ActualFinishReward().Value();
    const int experience = Portfolio->Experience().Value();
    Bus.Fire(FinishLineCrossedSignal{nullptr});
    EXPECT_EQ(CurrentMoney(), Money(100) + reward);
    // Experience stops at the maximum of the current level: whatever the gain would add beyond a
    // full bar is dropped, and the crossing does not raise the level.
    EXPECT_EQ(Portfolio->Experience().Value(), std::min(experience + State().ActualFinishExperienceGain(),
                                                        Portfolio->CurrentLevelMaxExperience()));
}

// The button constant speaks of a double reward, but a completed video pays three times the base.
// A declined or unavailable video and a plainly closed window pay the base once.
TEST_F(GameControllerTest, LevelUpPaysTripleOnlyForACompletedVideoAndNeverLosesTheBaseReward) {
    struct Case {
        const char* Button;
        bool IsVideo;
        AdState Outcome;
        float Factor;
    };
    const Case cases[] = {
        {LevelUpWindow::CLAIM_DOUBLE_REWARD_BUTTON, true, AdState::RewardReceived, 3.0f},
        {LevelUpWindow::CLAIM_DOUBLE_REWARD_BUTTON, true, AdState::RewardDeclined, 1.0f},
        {LevelUpWindow::CLAIM_DOUBLE_REWARD_BUTTON, true, AdState::AdNotAvailable, 1.0f},
        {LevelUpWindow::CLOSE_BUTTON, false, AdState::AdNotAvailable, 1.0f},
    };
    Compose();
    // The rows share one game, so the level rises by one with each, while the money is set back to
    // 0 to make the payout readable on its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Button);
        SetMoney(0);
        const int level = Portfolio->Level().Value();
        FillBar();
        Controller->LevelUp();
        EXPECT_EQ(Portfolio->Level().Value(), level + 1);
        LevelUpWindow* window = Ui->GetWindow<LevelUpWindow>();
        ASSERT_NE(window, nullptr);
        const float base = window->Setup()->Reward;
        const float average = Upgrades().GetAverageUpgradePrice();
        // The base lies between the two coefficients times the average upgrade price, so only a
        // range can be checked. Leaving level 1 adds 15, and 1e-3 allows for float rounding.
        EXPECT_GE(base, Balance().LevelRewardCoefficientMin * average + (level == 1 ? 15.0f : 0.0f) - 1e-3f);
        EXPECT_LE(base, Balance().LevelRewardCoefficientMax * average + (level == 1 ? 15.0f : 0.0f) + 1e-3f);
        ASSERT_TRUE(Press(*window, c.Button));
        Step(40, 0.02f);  // the window fades out, then answers
        if (c.IsVideo) {
            ASSERT_FALSE(Ads.Placements.empty());
            EXPECT_EQ(Ads.Placements.back(), "TripleLevelUpReward");
            // The outcome is delivered only after the window has answered and the video was
            // requested; the money is checked after that.
            Ads.Finish(c.Outcome);
        }
        EXPECT_EQ(CurrentMoney(), Money::FromFloat(base * c.Factor));
        EXPECT_NE(Ui->GetWindow<MoneyReceivedEffect>(), nullptr);
        // 4 s of frames outlast the effect. If it stayed open, the next row would find the old
        // effect and pass without a new one.
        Step(200, 0.02f);  // the effect closes itself after 3 s
        EXPECT_EQ(Ui->GetWindow<MoneyReceivedEffect>(), nullptr);
    }
    EXPECT_EQ(Log.ErrorCount(), 0u);
}

TEST_F(GameControllerTest, ATripledRewardPastTheFloatRangeIsAnErrorNotACrash) {
    // Prices of 6e37 and a reward of twice their average: finite, but three times it is not.
    SetModificatior("First", 3e37f);
    // Equal limits leave one possible coefficient, so the reward is known: 2 × 6e37 = 1.2e38 fits
    // in a float, while three times that, 3.6e38, does not.
    Balance().LevelRewardCoefficientMin = 2.0f;
    Balance().LevelRewardCoefficientMax = 2.0f;
    Compose();
    SetMoney(0);
    FillBar();
    Controller->LevelUp();
    LevelUpWindow* window = Ui->GetWindow<LevelUpWindow>();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(std::isfinite(window->Setup()->Reward));
    ASSERT_TRUE(Press(*window, LevelUpWindow::CLAIM_DOUBLE_REWARD_BUTTON));
    Step(40, 0.02f);
    ASSERT_FALSE(Ads.Placements.empty());
    Ads.Finish(AdState::RewardReceived);
    // In this case the base is not paid either; the error in the log is the only result.
    EXPECT_EQ(CurrentMoney(), Money(0));
    EXPECT_TRUE(Log.Contains("Level-up reward is not a finite number (inf); nothing paid."));
}

// Reaching level 5 matches both the fifth level and the opening of Second, and level 12 opens both
// Third and Fourth. In each case one token is sent, that of the earlier match. Levels 4 and 13
// match nothing.
TEST_F(GameControllerTest, LevelTrackingSendsOnlyTheFirstMatchingAttribution) {
    Compose();
    SetOpeningLevel("Second", 5);
    SetOpeningLevel("Third", 12);
    SetOpeningLevel("Fourth", 12);
    SetOpeningLevel("Fifth", 30);
    struct Case {
        int LevelBefore;
        std::vector<std::string> Expected;
    };
    const Case cases[] = {
        {3, {}},
        {4, {AttributionTokens::Get(AttributionRole::FifthLevelReached)}},
        {11, {AttributionTokens::Get(AttributionRole::ThirdLocationOpened)}},
        {12, {}},
        {29, {AttributionTokens::Get(AttributionRole::FifthLocationOpened)}},
    };
    for (const Case& c : cases) {
        // Tokens pile up across level-ups, so the list is emptied to leave only those of this row.
        Attribution.Clear();
        Portfolio->Level().Set(c.LevelBefore);
        FillBar();
        Controller->LevelUp();
        EXPECT_EQ(Attribution.Tokens(), c.Expected) << "level " << c.LevelBefore + 1;
    }
}

// The request comes at levels ending in 9. The second row repeats level 9 and expects nothing, so
// a full bar at a level already asked about does not ask again.
TEST_F(GameControllerTest, TheRatingRequestComesOnceAtFullBarsOfLevelsNineNineteenAndSoOn) {
    Compose();
    struct Step {
        int Level;
        bool ExpectOpened;
    };
    const Step steps[] = {{9, true}, {9, false}, {10, false}, {19, true}, {8, false}};
    for (const Step& s : steps) {
        const size_t before = AnalyticsCount("RateUsWindowOpened");
        Portfolio->Level().Set(s.Level);
        // The bar is emptied for one frame and then filled, so that each row makes it become full
        // anew. Without this, a bar still full from the previous row would show no change.
        Portfolio->Experience().Set(0);
        // The local struct Step hides the fixture's function of the same name, hence this->.
        this->Step(1, 0.02f);
        Portfolio->Experience().Set(Portfolio->CurrentLevelMaxExperience());
        this->Step(1, 0.02f);
        EXPECT_EQ(AnalyticsCount("RateUsWindowOpened") - before, s.ExpectOpened ? 1u : 0u)
            << "level " << s.Level;
    }
    // A low rating is kept for the next window; four stars or more opens the store page and ends the
    // requests.
    Controller->OnPlayerRatedGame(2);
    EXPECT_EQ(Portfolio->LastRate(), 2);
    EXPECT_FALSE(Portfolio->IsPlayerRatedGame());
    Controller->OnPlayerRatedGame(5);
    EXPECT_TRUE(Portfolio->IsPlayerRatedGame());
    ASSERT_EQ(Opener.OpenedUrls().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix check
    // and the rest of the address is left open.
    EXPECT_EQ(Opener.OpenedUrls()[0].rfind("market://details?id=", 0), 0u);
}

TEST_F(GameControllerTest, DebugModeIsStoredAsOneOrZeroInTheScenesSettingsStore) {
    Compose();
    EXPECT_FALSE(Controller->IsDebugMode());
    Controller->SetIsDebugMode(true);
    EXPECT_TRUE(Controller->IsDebugMode());
    EXPECT_EQ(Settings.GetInt(GameController::DEBUG_MODE_KEY), 1);
    Controller->SetIsDebugMode(false);
    EXPECT_FALSE(Controller->IsDebugMode());
    // With -1 as the fallback, a stored 0 can be told from a key that was never written.
    EXPECT_EQ(Settings.GetInt(GameController::DEBUG_MODE_KEY, -1), 0);
}

}  // namespace
}  // namespace zrv::testing
