/*
 * Checks the values derived from a location's levels, the balance and the running boosters: finish
 * reward, experience gain, cars, speed and durability. The first part feeds tables of cases to the
 * static formulas. The rest composes the economy services around a location and drives them
 * through upgrades, boosters and a location change. Tests that change a level after set-up call
 * Upgrades().UpdateValues() before reading the results.
 */
#include "economy/ActualGameState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EconomyTestFixture.h"

namespace zrv::testing {
namespace {

struct DurabilityCase {
    // Speed level minus durability level: the test adds it to a durability of 20, so -1 means a
    // speed level of 19.
    int Difference;
    float Expected;
};

class DurabilityValueTest : public ::testing::TestWithParam<DurabilityCase> {};

TEST_P(DurabilityValueTest, FallsWithTheGapBetweenSpeedAndDurability) {
    const DurabilityCase& c = GetParam();
    const int durability = 20;
    // EXPECT_FLOAT_EQ accepts four units in the last place, so rounding in the formula does not
    // fail a case.
    EXPECT_FLOAT_EQ(ActualGameState::ComputeDurabilityValue(durability + c.Difference, durability),
                    c.Expected);
}

// Up to a gap of 9 the value is 90 minus 9 per level, so a gap of 2 gives 90 - 18 = 72. At 10 that
// line would reach 0, but 1 is expected. The larger gaps follow 1 - gap / 100, so 15 gives 0.85,
// and the value stays above zero in these cases.
INSTANTIATE_TEST_SUITE_P(Durability, DurabilityValueTest,
                         ::testing::Values(DurabilityCase{-1, 99}, DurabilityCase{0, 90},
                                           DurabilityCase{1, 81}, DurabilityCase{2, 72},
                                           DurabilityCase{5, 45}, DurabilityCase{9, 9.000002f},
                                           DurabilityCase{10, 1}, DurabilityCase{11, 0.89f},
                                           DurabilityCase{15, 0.85f}, DurabilityCase{20, 0.8f}));

struct RewardCase {
    float RewardDelta;
    int RewardLevel;
    float Modificatior;
    bool IsBoosted;
    long Expected;
};

class FinishRewardTest : public ::testing::TestWithParam<RewardCase> {};

TEST_P(FinishRewardTest, TruncatesTheSinglePrecisionBaseThenDoubles) {
    const RewardCase& c = GetParam();
    EXPECT_EQ(ActualGameState::ComputeFinishReward(c.RewardDelta, c.RewardLevel, c.Modificatior, c.IsBoosted),
              Money(c.Expected));
}

// An unboosted reward is already doubled, and the booster doubles it again: the base 4 becomes 8,
// then 16. Truncation has to come first, as doubling 4.5 would give 9 and 18. A base below one is
// lost altogether: 0.7 becomes 0 and stays 0.
INSTANTIATE_TEST_SUITE_P(Rewards, FinishRewardTest,
                         ::testing::Values(RewardCase{1, 3, 1.5f, false, 8},  // 4.5 -> 4
                                           RewardCase{1, 3, 1.5f, true, 16}, RewardCase{0.7f, 1, 1, false, 0},
                                           // 0.7 × 10 is 7 in single precision, 6.99999988 in double.
                                           RewardCase{0.7f, 10, 1, false, 14},
                                           RewardCase{0, 50, 3, true, 0}));

TEST(SpeedCoefficientTest, OnePercentPerLevelDoubledWhenBoosted) {
    // EXPECT_EQ compares floats exactly here, so even a change in the order of the arithmetic that
    // shifts the last bit can fail these checks.
    EXPECT_EQ(ActualGameState::ComputeSpeedCoefficient(1, false), 1.01f);
    EXPECT_EQ(ActualGameState::ComputeSpeedCoefficient(50, false), 1.5f);
    EXPECT_EQ(ActualGameState::ComputeSpeedCoefficient(50, true), 3.0f);
}

class ActualGameStateTest : public EconomyFixture {
  protected:
    // These numbers set the results the tests start from: a reward of 1 x 3 x 1.5 = 4.5, cut to 4
    // and doubled to 8, five cars, and a speed coefficient of 1.5 from level 50.
    void SetUp() override {
        Balance().RewardDelta = 1.0f;
        Dunes = &AddLocation("Dunes");
        Dunes->RewardLevel = 3;
        Dunes->CarsLevel = 5;
        Dunes->SpeedLevel = 50;
        SetModificatior("Dunes", 1.5f);
        // RunOutBoosters relies on short durations: a longer one could outlast its fixed number of
        // steps.
        SetBoosterDuration(BoosterType::Reward, 1);
        SetBoosterDuration(BoosterType::Cars, 1);
        SetBoosterDuration(BoosterType::Experience, 1);
        SetBoosterDuration(BoosterType::Durability, 1);
        // The start-up order: the location is loaded before the services are initialised.
        Compose("Dunes");
    }

    // Ends every running booster.
    void RunOutBoosters() { Step(8, 60.0f); }

    // Not owned: the address of the location AddLocation returned, kept so that a test can change
    // its levels later.
    MapToken* Dunes = nullptr;
};

TEST_F(ActualGameStateTest, InitialiseComputesEverythingForTheLoadedLocation) {
    EXPECT_EQ(State().ActualFinishReward().Value(), Money(8));
    EXPECT_EQ(State().ActualFinishExperienceGain(), 1);
    EXPECT_EQ(State().ActualCarsLevel().Value(), 5);
    EXPECT_EQ(State().ActualSpeedLevel().Value(), 50);
    EXPECT_EQ(State().ActualVehicleSpeedCoefficient().Value(), 1.5f);
    EXPECT_EQ(State().ActualRewardLevel().Value(), 3);
    // SetUp leaves the durability level alone, so 1 is what a location from AddLocation starts
    // with.
    EXPECT_EQ(State().ActualDurabilityLevel().Value(), 1);
}

TEST_F(ActualGameStateTest, RewardBoosterDoublesTheRewardWhileItRuns) {
    std::vector<Money> seen;
    engine::Subscription watch =
        State().ActualFinishReward().Subscribe([&](const Money& m) { seen.push_back(m); });
    Boosters().ApplyBooster(BoosterType::Reward);
    EXPECT_EQ(State().ActualFinishReward().Value(), Money(16));
    RunOutBoosters();
    EXPECT_EQ(State().ActualFinishReward().Value(), Money(8));
    // The first 8 comes from subscribing, which reports the current value at once. One entry per
    // change follows, so publishing an unchanged reward would fail here.
    EXPECT_EQ(seen, (std::vector<Money>{Money(8), Money(16), Money(8)}));
}

TEST_F(ActualGameStateTest, CarsBoosterAddsTwoVehiclesAndTakesThemBackAtOnce) {
    Boosters().ApplyBooster(BoosterType::Cars);
    EXPECT_EQ(State().ActualCarsLevel().Value(), 7);
    // An upgrade while it runs keeps the two extra vehicles.
    Dunes->CarsLevel = 6;
    Upgrades().UpdateValues();
    EXPECT_EQ(State().ActualCarsLevel().Value(), 8);
    RunOutBoosters();
    // The end of the booster takes off its two cars from the upgraded level, 8 - 2 = 6, and does
    // not restore the 5 from before it started.
    EXPECT_EQ(State().ActualCarsLevel().Value(), 6);
}

TEST_F(ActualGameStateTest, ExperienceBoosterGivesTwoPerCrossing) {
    Boosters().ApplyBooster(BoosterType::Experience);
    EXPECT_EQ(State().ActualFinishExperienceGain(), 2);
    // Reporting a booster that is already active must leave the gain at 2; adding to it on each
    // report would drift upwards.
    State().OnBoosterStateChanged({BoosterType::Experience, true});
    EXPECT_EQ(State().ActualFinishExperienceGain(), 2);
    RunOutBoosters();
    EXPECT_EQ(State().ActualFinishExperienceGain(), 1);
}

TEST_F(ActualGameStateTest, DurabilityBoosterChangesNoDerivedValue) {
    Boosters().ApplyBooster(BoosterType::Durability);
    EXPECT_EQ(State().ActualFinishReward().Value(), Money(8));
    EXPECT_EQ(State().ActualCarsLevel().Value(), 5);
    EXPECT_EQ(State().ActualVehicleSpeedCoefficient().Value(), 1.5f);
}

TEST_F(ActualGameStateTest, RewardLevelIsRepublishedWithForcedNotification) {
    int notifications = 0;
    engine::Subscription watch = State().ActualRewardLevel().Subscribe([&](const int&) { ++notifications; });
    int carNotifications = 0;
    engine::Subscription cars = State().ActualCarsLevel().Subscribe([&](const int&) { ++carNotifications; });
    // The reward level stays at 3 through both updates, so the extra notifications cannot come
    // from a changed value.
    Upgrades().UpdateValues();
    Upgrades().UpdateValues();
    EXPECT_EQ(notifications, 3);     // on subscribe, then every update
    EXPECT_EQ(carNotifications, 1);  // only on change
}

TEST_F(ActualGameStateTest, LocationChangeRecomputesForTheNewLocation) {
    // The 2 serves as reward, cars and speed level alike, which gives the two cars and the
    // coefficient of 1.02 below.
    AddLocation("Suburbs", 2);
    SetModificatior("Suburbs", 3.0f);
    ShowLocation("Suburbs");
    EXPECT_EQ(State().ActualFinishReward().Value(), Money(12));  // 1 × 2 × 3, doubled
    EXPECT_EQ(State().ActualCarsLevel().Value(), 2);
    EXPECT_EQ(State().ActualVehicleSpeedCoefficient().Value(), 1.02f);
}

TEST_F(ActualGameStateTest, DurabilityValueReadsTheUnboostedLevels) {
    // A speed level of 12 against a durability of 10 is a gap of 2, hence 90 - 2 x 9 = 72.
    Dunes->SpeedLevel = 12;
    Dunes->DurabilityLevel = 10;
    Upgrades().UpdateValues();
    EXPECT_FLOAT_EQ(State().GetActualDurabilityValue(), 72.0f);
}

// Separate from ActualGameStateTest because these tests call Compose themselves, to try other
// start-up states than the one its SetUp makes.
class ActualGameStateStartTest : public EconomyFixture {};

TEST_F(ActualGameStateStartTest, ToleratesABoosterTableThatDoesNotExistYet) {
    Balance().RewardDelta = 1.0f;
    AddLocation("Dunes", 3);
    SetModificatior("Dunes", 1.5f);
    // With false the test initialises the services by hand, upgrades first and then the state.
    // Boosters is left out, so its table is still empty and the values below must come out as if
    // no booster ran.
    Compose("Dunes", false);
    // BoostersManager exists but has not made its table.
    Upgrades().Initialize();
    State().Initialize();
    EXPECT_TRUE(Boosters().BoosterRemainingSeconds().empty());
    EXPECT_EQ(State().ActualFinishReward().Value(), Money(8));
    EXPECT_EQ(State().ActualCarsLevel().Value(), 3);
    EXPECT_EQ(State().ActualVehicleSpeedCoefficient().Value(), 1.03f);
}

TEST_F(ActualGameStateStartTest, WithoutALocationTheRewardKeepsItsValue) {
    Compose();
    EXPECT_EQ(State().ActualFinishReward().Value(), Money(0));
    // The level itself is still passed on as 4, but without a location there is no reward to
    // compute, so the old value of 0 stands.
    State().OnRewardLevelChanged(4);
    EXPECT_EQ(State().ActualFinishReward().Value(), Money(0));
    EXPECT_EQ(State().ActualRewardLevel().Value(), 4);
}

}  // namespace
}  // namespace zrv::testing
