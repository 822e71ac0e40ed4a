/*
 * Checks how timed boosters are started, extended, counted down and ended, and how boosters and
 * investments are offered in exchange for a rewarded video. A test drives the composed game frame
 * by frame and reads the result from the recorded start and end signals, the remaining seconds,
 * the log, the money and the open windows. The offer tests follow one path: a button opens a
 * window, the window's answer asks for a video, and the video's outcome decides whether anything
 * is granted. The common durations and the investment terms are set before the game is composed.
 */
#include "economy/BoostersManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "balance/BoostersBalanceConfig.h"
#include "balance/GameBalanceConfig.h"
#include "common/Signals.h"
#include "support/EconomyTestFixture.h"
#include "ui/effects/MoneyReceivedEffect.h"
#include "ui/windows/BoosterWindow.h"
#include "ui/windows/InvestmentButton.h"
#include "ui/windows/InvestmentWindow.h"

namespace zrv::testing {
namespace {

// The countdown on a real engine's frames, with the shipped booster table whose durations a test may
// change; the offers through the real window manager and its shipped windows.
class BoostersManagerTest : public EconomyFixture {
  protected:
    void SetUp() override {
        // Durations are given in minutes and counted down in seconds: 1.5 becomes 90, which a
        // float holds exactly, so the tests can compare by equality instead of with a tolerance.
        for (BoosterType type : BoostersManager::BOOSTER_ORDER) {
            SetBoosterDuration(type, 1.5f);
        }
        AddLocation("Dunes");
        Compose("Dunes");
    }

    float Remaining(BoosterType type) { return Boosters().BoosterRemainingSeconds().at(type); }

    // Frames of `dt` until the next booster signal; -1 when none comes within `limit` frames.
    int FramesUntilSignal(float dt, int limit) {
        // Signals that arrived earlier do not count, only growth from here on. The frame number
        // returned starts at 1, and a frame that brought several signals still returns once, so
        // callers check the size of BoosterSignals themselves.
        const size_t before = BoosterSignals.size();
        for (int frame = 1; frame <= limit; ++frame) {
            Engine.Frame(dt);
            if (BoosterSignals.size() > before) {
                return frame;
            }
        }
        return -1;
    }
};

// An idle booster stays in the table with 0 seconds left instead of being absent. Speed is a
// booster type without an entry, and asking whether it runs must still answer false.
TEST_F(BoostersManagerTest, TableHoldsTheFourBoostersIdleAndNoSpeed) {
    const auto& table = Boosters().BoosterRemainingSeconds();
    ASSERT_EQ(table.size(), 4u);
    for (BoosterType type : BoostersManager::BOOSTER_ORDER) {
        EXPECT_EQ(table.at(type), 0.0f) << ToString(type);
        EXPECT_FALSE(Boosters().IsBoosterRunning(type));
    }
    EXPECT_FALSE(table.contains(BoosterType::Speed));
    EXPECT_FALSE(Boosters().IsBoosterRunning(BoosterType::Speed));
}

TEST_F(BoostersManagerTest, OneAndAHalfMinutesRunForNinetySecondsOfFramesAndEndOnce) {
    Boosters().ApplyBooster(BoosterType::Reward);
    ASSERT_EQ(BoosterSignals.size(), 1u);
    EXPECT_EQ(BoosterSignals[0].BoosterType, BoosterType::Reward);
    EXPECT_TRUE(BoosterSignals[0].IsBoosterActive);
    EXPECT_EQ(Remaining(BoosterType::Reward), 90.0f);

    // 90 s in steps of 0.25 s is 360 frames. A quarter is exact in binary, so the countdown
    // reaches zero without rounding and the frame number can be compared exactly.
    EXPECT_EQ(FramesUntilSignal(0.25f, 1000), 360);
    EXPECT_EQ(Remaining(BoosterType::Reward), 0.0f);
    ASSERT_EQ(BoosterSignals.size(), 2u);
    EXPECT_EQ(BoosterSignals[1].BoosterType, BoosterType::Reward);
    EXPECT_FALSE(BoosterSignals[1].IsBoosterActive);
    // 400 more frames are longer than a whole run of 360, so an end signalled again, or a silent
    // restart, would show up here.
    EXPECT_EQ(FramesUntilSignal(0.25f, 400), -1);
}

TEST_F(BoostersManagerTest, SixtyFramesASecondEndAfterNinetySeconds) {
    Boosters().ApplyBooster(BoosterType::Experience);
    // Float steps of 1/60 accumulate rounding: the end falls on frame 5400 give or take one.
    EXPECT_NEAR(FramesUntilSignal(1.0f / 60.0f, 6000), 5400, 1);
}

TEST_F(BoostersManagerTest, PausedApplicationCountsNothing) {
    Boosters().ApplyBooster(BoosterType::Cars);
    Engine.SetApplicationPaused(true);
    // 200 s of frames would outlast the 90 s booster if they were counted during the pause.
    Step(200, 1.0f);
    EXPECT_EQ(Remaining(BoosterType::Cars), 90.0f);
    Engine.SetApplicationPaused(false);
    Step(10, 1.0f);
    EXPECT_EQ(Remaining(BoosterType::Cars), 80.0f);
}

TEST_F(BoostersManagerTest, ApplyingAgainExtendsByOneDurationWithoutASecondStart) {
    std::vector<BoosterType> granted;
    // The listener writes into granted by reference, so granted is declared first and is destroyed
    // after the subscription.
    const engine::Subscription listening =
        Boosters().AddBoosterGrantedListener([&](BoosterType type) { granted.push_back(type); });
    Boosters().ApplyBooster(BoosterType::Cars);
    Boosters().ApplyBooster(BoosterType::Cars);
    // The second application adds its 90 s to what is left instead of resetting it: 90 + 90 = 180.
    // After 40 s there are 140 left, and the third application makes that 230.
    EXPECT_EQ(Remaining(BoosterType::Cars), 180.0f);
    Step(40, 1.0f);
    Boosters().ApplyBooster(BoosterType::Cars);
    EXPECT_EQ(Remaining(BoosterType::Cars), 230.0f);
    // Three applications give one start signal, because the later two find the booster already
    // running. Code that waits for a start signal therefore does not learn of an extension from
    // it.
    ASSERT_EQ(BoosterSignals.size(), 1u);
    EXPECT_TRUE(BoosterSignals[0].IsBoosterActive);
    // Every grant is heard, the extensions too.
    EXPECT_EQ(granted, std::vector<BoosterType>(3, BoosterType::Cars));
}

TEST_F(BoostersManagerTest, AfterItEndsABoosterStartsAgainWithASignal) {
    Boosters().ApplyBooster(BoosterType::Durability);
    Step(90, 1.0f);
    // One signal for the start and one for the end. The booster is idle again at this point, so
    // the next application counts as a start and not as an extension.
    ASSERT_EQ(BoosterSignals.size(), 2u);
    Boosters().ApplyBooster(BoosterType::Durability);
    ASSERT_EQ(BoosterSignals.size(), 3u);
    EXPECT_TRUE(BoosterSignals[2].IsBoosterActive);
}

// Two boosters of equal length applied in a given order, and the order in which they must end. The
// two orders are separate fields because the end order follows the booster table, not the order of
// application.
struct SimultaneousCase {
    // Becomes part of the generated test name, so it has to be unique within the suite and made of
    // characters googletest accepts in a name.
    const char* Name;
    BoosterType AppliedFirst;
    BoosterType AppliedSecond;
    BoosterType EndsFirst;
    BoosterType EndsSecond;
};

class SimultaneousEndTest : public BoostersManagerTest,
                            public ::testing::WithParamInterface<SimultaneousCase> {};

TEST_P(SimultaneousEndTest, EndInConsecutiveFramesInTableOrder) {
    const SimultaneousCase& c = GetParam();
    Boosters().ApplyBooster(c.AppliedFirst);
    Boosters().ApplyBooster(c.AppliedSecond);
    // Drops the two start signals, so that indices 0 and 1 below are the two ends.
    BoosterSignals.clear();

    // Both boosters have 90 s, yet only the first in table order ends on frame 90. The other was
    // not counted in that frame, still has 1 s left, and ends on frame 91.
    EXPECT_EQ(FramesUntilSignal(1.0f, 200), 90);
    ASSERT_EQ(BoosterSignals.size(), 1u) << "at most one booster ends per frame";
    EXPECT_EQ(FramesUntilSignal(1.0f, 1), 1);
    ASSERT_EQ(BoosterSignals.size(), 2u);
    EXPECT_EQ(BoosterSignals[0].BoosterType, c.EndsFirst);
    EXPECT_EQ(BoosterSignals[1].BoosterType, c.EndsSecond);
    EXPECT_FALSE(BoosterSignals[0].IsBoosterActive);
    EXPECT_FALSE(BoosterSignals[1].IsBoosterActive);
}

// The first two rows apply the same pair in opposite orders and expect the same end order. The
// third applies Experience first and still expects Durability to end before it.
INSTANTIATE_TEST_SUITE_P(
    Order, SimultaneousEndTest,
    ::testing::Values(SimultaneousCase{"RewardCars", BoosterType::Reward, BoosterType::Cars,
                                       BoosterType::Reward, BoosterType::Cars},
                      SimultaneousCase{"CarsReward", BoosterType::Cars, BoosterType::Reward,
                                       BoosterType::Reward, BoosterType::Cars},
                      SimultaneousCase{"ExperienceDurability", BoosterType::Experience,
                                       BoosterType::Durability, BoosterType::Durability,
                                       BoosterType::Experience}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BoostersManagerTest, WhileOneEndsTheLaterOnesAreNotCountedThatFrame) {
    SetBoosterDuration(BoosterType::Cars, 2.0f);
    Boosters().ApplyBooster(BoosterType::Reward);
    Boosters().ApplyBooster(BoosterType::Cars);
    Step(90, 1.0f);
    EXPECT_EQ(Remaining(BoosterType::Reward), 0.0f);
    // Cars starts with 120 s and is counted in 89 of the 90 frames, because Reward ends in the
    // last one: 120 - 89 = 31, not 30.
    EXPECT_EQ(Remaining(BoosterType::Cars), 31.0f);
}

struct NotAppliedCase {
    const char* Name;
    BoosterType Type;
    float DurationMinutes;  // negative: leave the shipped row alone
};

class BoosterNotAppliedTest : public BoostersManagerTest,
                              public ::testing::WithParamInterface<NotAppliedCase> {};

TEST_P(BoosterNotAppliedTest, IsLoggedAndChangesNothing) {
    const NotAppliedCase& c = GetParam();
    // A duration of 0 is written to the balance, while -1 leaves it alone, since Speed and
    // Undefined are refused for having no entry in the table.
    if (c.DurationMinutes >= 0.0f) {
        SetBoosterDuration(c.Type, c.DurationMinutes);
    }
    Boosters().ApplyBooster(c.Type);
    EXPECT_TRUE(BoosterSignals.empty());
    EXPECT_FALSE(Boosters().IsBoosterRunning(c.Type));
    // Exactly one error is expected: the refusal is reported, and reported once.
    EXPECT_EQ(Log.ErrorCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoosterNotAppliedTest,
                         ::testing::Values(NotAppliedCase{"SpeedHasNoEntry", BoosterType::Speed, -1.0f},
                                           NotAppliedCase{"UndefinedHasNoEntry", BoosterType::Undefined,
                                                          -1.0f},
                                           NotAppliedCase{"ZeroDuration", BoosterType::Cars, 0.0f}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BoostersManagerTest, MissingBalanceRowIsReportedAndNotApplied) {
    auto& items = BoostersBalanceConfig::Instance()->Items();
    std::erase_if(items, [](const auto& row) { return row->BoosterType == BoosterType::Reward; });
    // The dictionary is filled again after the row is taken out of the list, so that the lookup by
    // type works from the shortened list.
    BoostersBalanceConfig::Instance()->FillDictionary();
    Boosters().ApplyBooster(BoosterType::Reward);
    EXPECT_TRUE(BoosterSignals.empty());
    EXPECT_TRUE(Log.ContainsFragment("Item with Id: Reward not found"));
}

TEST_F(BoostersManagerTest, ShippedDurationsStartEveryBooster) {
    // Replaces the 1.5 minutes from SetUp with the shipped values. Only a duration above zero is
    // demanded below, so rebalancing does not break the test.
    ReloadBalance();
    for (BoosterType type : BoostersManager::BOOSTER_ORDER) {
        Boosters().ApplyBooster(type);
        EXPECT_GT(Remaining(type), 0.0f) << ToString(type);
    }
    EXPECT_EQ(BoosterSignals.size(), 4u);
    EXPECT_EQ(Log.ErrorCount(), 0u);
}

// One way through a booster offer. Outcome matters only when the offer is accepted; the closed
// window never asks for a video, so its row's RewardReceived is not delivered.
struct OfferCase {
    const char* Name;
    bool IsAccepted;
    AdState Outcome;
    bool ExpectVideo;
    bool ExpectApplied;
};

class BoosterOfferTest : public BoostersManagerTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(BoosterOfferTest, GrantsTheBoosterOnlyForAWatchedVideo) {
    const OfferCase& c = GetParam();
    int granted = 0;
    const engine::Subscription listening =
        Boosters().AddBoosterGrantedListener([&](BoosterType) { ++granted; });
    Boosters().OnBoosterButtonPressed(BoosterType::Experience);
    BoosterWindow* window = Ui->GetWindow<BoosterWindow>();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Press(*window, c.IsAccepted ? BoosterWindow::GET_BUTTON : BoosterWindow::CLOSE_BUTTON));
    Step(10, 0.125f);  // the window fades out and is gone before the answer
    if (c.ExpectVideo) {
        // The placement is the prefix "Booster_" followed by the booster's name. Asking for the
        // video grants nothing yet; the booster starts from the outcome passed to Finish.
        ASSERT_EQ(Ads.Placements, std::vector<std::string>{"Booster_Experience"});
        Ads.Finish(c.Outcome);
    } else {
        EXPECT_TRUE(Ads.Placements.empty());
    }
    EXPECT_EQ(Boosters().IsBoosterRunning(BoosterType::Experience), c.ExpectApplied);
    EXPECT_EQ(BoosterSignals.size(), c.ExpectApplied ? 1u : 0u);
    EXPECT_EQ(granted, c.ExpectApplied ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, BoosterOfferTest,
                         ::testing::Values(OfferCase{"Watched", true, AdState::RewardReceived, true, true},
                                           OfferCase{"Declined", true, AdState::RewardDeclined, true, false},
                                           OfferCase{"WindowClosed", false, AdState::RewardReceived, false,
                                                     false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BoostersManagerTest, OfferPlacementNamesTheBooster) {
    for (BoosterType type : BoostersManager::BOOSTER_ORDER) {
        Boosters().OnBoosterButtonPressed(type);
        BoosterWindow* window = Ui->GetWindow<BoosterWindow>();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(Press(*window, BoosterWindow::GET_BUTTON));
        // Each window has to fade out before the next offer, otherwise GetWindow could return the
        // previous booster's window. Declining the video keeps boosters from starting.
        Step(10, 0.125f);
        Ads.Finish(AdState::RewardDeclined);
    }
    // The list also pins the sequence of BOOSTER_ORDER, which the tests of simultaneous ends rely
    // on.
    EXPECT_EQ(Ads.Placements, (std::vector<std::string>{"Booster_Reward", "Booster_Cars",
                                                        "Booster_Durability", "Booster_Experience"}));
}

TEST(InvestmentRewardTest, SumsThePricesInSinglePrecisionAndTruncates) {
    engine::LogCapture log;
    // 1.5 × (8 + 2 + 2 + 2) = 21. The next line gives 1.5 × 2.9 = 4.35, of which the fraction is
    // cut off.
    EXPECT_EQ(BoostersManager::ComputeInvestmentReward(1.5f, 8, 2, 2, 2), Money(21));
    EXPECT_EQ(BoostersManager::ComputeInvestmentReward(1.5f, 2.9f, 0, 0, 0), Money(4));  // 4.35
    EXPECT_EQ(log.ErrorCount(), 0u);
    // Each factor fits in a float, but the product lies beyond its range of about 3.4e38 and
    // becomes infinity. The result is then 0 with an error in the log.
    EXPECT_EQ(BoostersManager::ComputeInvestmentReward(3.0e38f, 3.0e38f, 0, 0, 0), Money(0));
    EXPECT_TRUE(log.Contains("Investment reward is not a finite number (inf); offered as 0."));
}

// Investment offers: the first a minute after start, then every InvestmentCooldownMinutes.
class InvestmentTest : public BoostersManagerTest {
  protected:
    void SetUp() override {
        // Set before the base SetUp because that one composes the game, which should find these
        // terms in place.
        Balance().InvestmentCooldownMinutes = 2.0f;
        Balance().InvestmentCoefficient = 1.5f;
        BoostersManagerTest::SetUp();
    }

    // Plays frames of one second, cutting off any fraction of a second: 1.9 minutes are 114
    // frames.
    void PlayMinutes(float minutes) { Step(static_cast<int>(minutes * 60.0f), 1.0f); }
    InvestmentButton* OfferedButton() const { return Ui->GetWindow<InvestmentButton>(); }
};

TEST_F(InvestmentTest, BelowLevelThreeNoButtonIsEverShown) {
    Portfolio->Level().Set(2);
    PlayMinutes(1.0f);
    EXPECT_EQ(OfferedButton(), nullptr);
    // Seven minutes in all take in the ticks at one, three and five minutes, so a low level is
    // refused repeatedly and not just at the first tick.
    PlayMinutes(6.0f);
    EXPECT_EQ(OfferedButton(), nullptr);
}

TEST_F(InvestmentTest, FromLevelThreeTheNextTickOffersWhenAVideoIsAvailable) {
    Portfolio->Level().Set(3);
    Ads.IsAvailable = false;
    PlayMinutes(1.0f);
    EXPECT_EQ(OfferedButton(), nullptr) << "no video, no offer";
    Ads.IsAvailable = true;
    // A video becoming available does not trigger an offer by itself. The tick at 60 s was missed
    // and the next is due at 180 s; this stops at 174 s, and the seven frames below go past it to
    // 181 s.
    PlayMinutes(1.9f);
    EXPECT_EQ(OfferedButton(), nullptr) << "the next tick is two minutes after the first";
    Step(7, 1.0f);
    EXPECT_NE(OfferedButton(), nullptr);
}

struct InvestmentCase {
    const char* Name;
    bool IsAccepted;
    AdState Outcome;
    bool ExpectPaid;
};

class InvestmentFlowTest : public InvestmentTest, public ::testing::WithParamInterface<InvestmentCase> {};

TEST_P(InvestmentFlowTest, PaysTheRewardFixedAtTheClickOnlyForAWatchedVideo) {
    const InvestmentCase& c = GetParam();
    Portfolio->Level().Set(3);
    Current()->MapData->CarsLevel = 2;
    Upgrades().UpdateValues();
    // Floating-point sums depend on their order, so the prices are added in the order cars,
    // durability, speed, reward. The coefficient 1.5 below is the one from SetUp.
    const float sum = ((Upgrades().CurrentCarUpgradePrice() + Upgrades().CurrentDurabilityUpgradePrice()) +
                       Upgrades().CurrentSpeedUpgradePrice()) +
                      Upgrades().CurrentRewardUpgradePrice();
    const Money expected = Money::FromFloat(1.5f * sum);
    std::vector<Money> granted;
    const engine::Subscription listening =
        Boosters().AddInvestmentGrantedListener([&](const Money& reward) { granted.push_back(reward); });
    // A starting sum other than zero shows that the reward is added to the money and does not
    // replace it.
    SetMoney(5);
    PlayMinutes(1.0f);
    InvestmentButton* button = OfferedButton();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(Press(*button, InvestmentButton::BUTTON));

    // Prices rising after the click leave the offered amount as it was.
    Current()->MapData->CarsLevel = 9;
    Upgrades().UpdateValues();
    InvestmentWindow* window = Ui->GetWindow<InvestmentWindow>();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Press(*window, c.IsAccepted ? InvestmentWindow::GET_BUTTON : InvestmentWindow::CLOSE_BUTTON));
    Step(10, 0.125f);
    // Counted from here: the autosave runs on its own clock.
    const int savesBefore = SavesWritten();
    if (c.IsAccepted) {
        ASSERT_EQ(Ads.Placements, std::vector<std::string>{"Investment"});
        Ads.Finish(c.Outcome);
    } else {
        EXPECT_TRUE(Ads.Placements.empty());
    }
    // A watched video has four effects checked together: the money, one save, the money effect on
    // screen and one notice to the listener. Without it, none of them may happen.
    EXPECT_EQ(CurrentMoney(), c.ExpectPaid ? Money(5) + expected : Money(5));
    EXPECT_EQ(SavesWritten() - savesBefore, c.ExpectPaid ? 1 : 0);
    EXPECT_EQ(Ui->GetWindow<MoneyReceivedEffect>() != nullptr, c.ExpectPaid);
    EXPECT_EQ(granted, c.ExpectPaid ? std::vector<Money>{expected} : std::vector<Money>{});
}

INSTANTIATE_TEST_SUITE_P(Outcomes, InvestmentFlowTest,
                         ::testing::Values(InvestmentCase{"Watched", true, AdState::RewardReceived, true},
                                           InvestmentCase{"Declined", true, AdState::RewardDeclined, false},
                                           InvestmentCase{"WindowClosed", false, AdState::RewardReceived,
                                                          false}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace zrv::testing
