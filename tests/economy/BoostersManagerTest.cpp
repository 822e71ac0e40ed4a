#include "economy/BoostersManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "balance/BoostersBalanceConfig.h"
#include "core/Signals.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/signals/SignalBus.h"

namespace zrv {
namespace {

// The countdown on a real engine's frames, with the shipped booster table whose durations a test may
// change (the table is reloaded for the next test).
class BoostersManagerTest : public ::testing::Test {
  protected:
    BoostersManagerTest() {
        BoostersBalanceConfig::ResetInstance();
        for (BoosterType type : BoostersManager::BOOSTER_ORDER) {
            SetDuration(type, 1.5f);
        }
        Bus.DeclareSignal<BoosterStateChangedSignal>();
        _signals = Bus.Subscribe<BoosterStateChangedSignal>(
            [this](const BoosterStateChangedSignal& s) { Signals.push_back(s); });
        Boosters.Initialize();
    }
    ~BoostersManagerTest() override { BoostersBalanceConfig::ResetInstance(); }

    static void SetDuration(BoosterType type, float minutes) {
        BoostersBalance* row = BoostersBalanceConfig::Instance()->GetById(ToString(type));
        ASSERT_NE(row, nullptr) << ToString(type);
        row->DurationMinutes = minutes;
    }

    float Remaining(BoosterType type) const { return Boosters.BoosterRemainingSeconds().at(type); }

    void Step(int frames, float dt) {
        for (int i = 0; i < frames; ++i) {
            Engine.Frame(dt);
        }
    }

    // Frames of `dt` until the next booster signal; -1 when none comes within `limit` frames.
    int FramesUntilSignal(float dt, int limit) {
        const size_t before = Signals.size();
        for (int frame = 1; frame <= limit; ++frame) {
            Engine.Frame(dt);
            if (Signals.size() > before) {
                return frame;
            }
        }
        return -1;
    }

    engine::Engine Engine;
    engine::LogCapture Log;
    engine::SignalBus Bus;
    BoostersManager Boosters{Bus, &Engine.GetScheduler()};
    std::vector<BoosterStateChangedSignal> Signals;

  private:
    engine::Subscription _signals;
};

TEST_F(BoostersManagerTest, TableHoldsTheFourBoostersIdleAndNoSpeed) {
    const auto& table = Boosters.BoosterRemainingSeconds();
    ASSERT_EQ(table.size(), 4u);
    for (BoosterType type : BoostersManager::BOOSTER_ORDER) {
        EXPECT_EQ(table.at(type), 0.0f) << ToString(type);
        EXPECT_FALSE(Boosters.IsBoosterRunning(type));
    }
    EXPECT_FALSE(table.contains(BoosterType::Speed));
    EXPECT_FALSE(Boosters.IsBoosterRunning(BoosterType::Speed));
}

TEST_F(BoostersManagerTest, OneAndAHalfMinutesRunForNinetySecondsOfFramesAndEndOnce) {
    Boosters.ApplyBooster(BoosterType::Reward);
    ASSERT_EQ(Signals.size(), 1u);
    EXPECT_EQ(Signals[0].BoosterType, BoosterType::Reward);
    EXPECT_TRUE(Signals[0].IsBoosterActive);
    EXPECT_EQ(Remaining(BoosterType::Reward), 90.0f);

    EXPECT_EQ(FramesUntilSignal(0.25f, 1000), 360);
    EXPECT_EQ(Remaining(BoosterType::Reward), 0.0f);
    ASSERT_EQ(Signals.size(), 2u);
    EXPECT_EQ(Signals[1].BoosterType, BoosterType::Reward);
    EXPECT_FALSE(Signals[1].IsBoosterActive);
    EXPECT_EQ(FramesUntilSignal(0.25f, 400), -1);
}

TEST_F(BoostersManagerTest, SixtyFramesASecondEndAfterNinetySeconds) {
    Boosters.ApplyBooster(BoosterType::Experience);
    // Float steps of 1/60 accumulate rounding: the end falls on frame 5400 give or take one.
    EXPECT_NEAR(FramesUntilSignal(1.0f / 60.0f, 6000), 5400, 1);
}

TEST_F(BoostersManagerTest, PausedApplicationCountsNothing) {
    Boosters.ApplyBooster(BoosterType::Cars);
    Engine.SetApplicationPaused(true);
    Step(200, 1.0f);
    EXPECT_EQ(Remaining(BoosterType::Cars), 90.0f);
    Engine.SetApplicationPaused(false);
    Step(10, 1.0f);
    EXPECT_EQ(Remaining(BoosterType::Cars), 80.0f);
}

TEST_F(BoostersManagerTest, ApplyingAgainExtendsByOneDurationWithoutASecondStart) {
    Boosters.ApplyBooster(BoosterType::Cars);
    Boosters.ApplyBooster(BoosterType::Cars);
    EXPECT_EQ(Remaining(BoosterType::Cars), 180.0f);
    Step(40, 1.0f);
    Boosters.ApplyBooster(BoosterType::Cars);
    EXPECT_EQ(Remaining(BoosterType::Cars), 230.0f);
    ASSERT_EQ(Signals.size(), 1u);
    EXPECT_TRUE(Signals[0].IsBoosterActive);
}

TEST_F(BoostersManagerTest, AfterItEndsABoosterStartsAgainWithASignal) {
    Boosters.ApplyBooster(BoosterType::Durability);
    Step(90, 1.0f);
    ASSERT_EQ(Signals.size(), 2u);
    Boosters.ApplyBooster(BoosterType::Durability);
    ASSERT_EQ(Signals.size(), 3u);
    EXPECT_TRUE(Signals[2].IsBoosterActive);
}

struct SimultaneousCase {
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
    Boosters.ApplyBooster(c.AppliedFirst);
    Boosters.ApplyBooster(c.AppliedSecond);
    Signals.clear();

    EXPECT_EQ(FramesUntilSignal(1.0f, 200), 90);
    ASSERT_EQ(Signals.size(), 1u) << "at most one booster ends per frame";
    EXPECT_EQ(FramesUntilSignal(1.0f, 1), 1);
    ASSERT_EQ(Signals.size(), 2u);
    EXPECT_EQ(Signals[0].BoosterType, c.EndsFirst);
    EXPECT_EQ(Signals[1].BoosterType, c.EndsSecond);
    EXPECT_FALSE(Signals[0].IsBoosterActive);
    EXPECT_FALSE(Signals[1].IsBoosterActive);
}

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
    SetDuration(BoosterType::Cars, 2.0f);
    Boosters.ApplyBooster(BoosterType::Reward);
    Boosters.ApplyBooster(BoosterType::Cars);
    Step(90, 1.0f);
    EXPECT_EQ(Remaining(BoosterType::Reward), 0.0f);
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
    if (c.DurationMinutes >= 0.0f) {
        SetDuration(c.Type, c.DurationMinutes);
    }
    Boosters.ApplyBooster(c.Type);
    EXPECT_TRUE(Signals.empty());
    EXPECT_FALSE(Boosters.IsBoosterRunning(c.Type));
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
    BoostersBalanceConfig::Instance()->FillDictionary();
    Boosters.ApplyBooster(BoosterType::Reward);
    EXPECT_TRUE(Signals.empty());
    EXPECT_TRUE(Log.ContainsFragment("Item with Id: Reward not found"));
}

TEST_F(BoostersManagerTest, ShippedDurationsStartEveryBooster) {
    BoostersBalanceConfig::ResetInstance();
    for (BoosterType type : BoostersManager::BOOSTER_ORDER) {
        Boosters.ApplyBooster(type);
        EXPECT_GT(Remaining(type), 0.0f) << ToString(type);
    }
    EXPECT_EQ(Signals.size(), 4u);
    EXPECT_EQ(Log.ErrorCount(), 0u);
}

}  // namespace
}  // namespace zrv
