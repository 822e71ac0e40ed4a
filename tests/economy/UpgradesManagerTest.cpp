/*
 * Tests how upgrades are priced, bought, saved and tracked. The first suites call the static price
 * and average functions directly, while the later ones go through a composed economy fixture: a
 * location record holds the levels, the manager copies them into observable values, then derives
 * prices from them. Changes made directly to a record or to the balance reach the manager's values
 * only through an update, so tests call UpdateValues or show a location after such edits. Most
 * expectations rest on price = base cost × level^coefficient × location multiplier.
 */
#include "economy/UpgradesManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/AttributionTokens.h"
#include "support/EconomyTestFixture.h"

namespace zrv::testing {
namespace {

// Rows are filled by position, and the order differs from ComputePrice, which takes the level
// second. For example {2, 2, 1.5f, 3, 27} means 2 × 3^2 × 1.5 = 27.
struct PriceCase {
    float BaseCost;
    float Coefficient;
    float Modificatior;
    int Level;
    float Expected;
};

class UpgradePriceTest : public ::testing::TestWithParam<PriceCase> {};

TEST_P(UpgradePriceTest, FollowsTheSinglePrecisionFormula) {
    const PriceCase& c = GetParam();
    // Compares floats exactly, with no tolerance, because a result just under a whole number would
    // lose a full unit once the price is truncated for payment.
    EXPECT_EQ(UpgradesManager::ComputePrice(c.BaseCost, c.Level, c.Coefficient, c.Modificatior, 1.0f),
              c.Expected);
}

// The level 0 row pins a price of zero, since 0^2 wipes out the base cost.
INSTANTIATE_TEST_SUITE_P(
    Prices, UpgradePriceTest,
    ::testing::Values(PriceCase{2, 2, 1, 1, 2}, PriceCase{2, 2, 1, 2, 8}, PriceCase{2, 2, 1, 3, 18},
                      PriceCase{2, 2, 1, 10, 200}, PriceCase{2, 2, 1.5f, 3, 27}, PriceCase{2, 2, 1, 0, 0},
                      // In double precision this one is 114.9999976 and truncates to 114.
                      PriceCase{2, 2, 2.3f, 5, 115}));

struct AverageCase {
    float Car;
    float Durability;
    float Speed;
    float Reward;
    float Expected;
};

class AveragePriceTest : public ::testing::TestWithParam<AverageCase> {};

// The mean of the four prices goes to the nearest whole number, and an exact half goes to the even
// neighbour.
TEST_P(AveragePriceTest, RoundsHalvesToEvenAndTheRestToNearest) {
    const AverageCase& c = GetParam();
    EXPECT_EQ(UpgradesManager::AveragePrice(c.Car, c.Durability, c.Speed, c.Reward), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Averages, AveragePriceTest,
                         ::testing::Values(AverageCase{10, 10, 10, 11, 10},         // 10.25
                                           AverageCase{10, 10, 11, 11, 10},         // 10.5 -> even
                                           AverageCase{11, 11, 11, 12, 11},         // 11.25
                                           AverageCase{3, 3, 3, 5, 4},              // 3.5 -> even
                                           AverageCase{2.5f, 2.5f, 2.5f, 2.5f, 2},  // 2.5 -> even
                                           AverageCase{11, 11, 12, 12, 12},         // 11.5 -> even
                                           AverageCase{10, 10, 10, 13, 11},         // 10.75
                                           AverageCase{-2.5f, -2.5f, -2.5f, -2.5f, -2},
                                           AverageCase{-3, -3, -3, -2, -3},  // -2.75
                                           AverageCase{0, 0, 0, 0, 0}, AverageCase{2, 8, 18, 200, 57}));

// Every price base cost 2, coefficient 2: levels 1, 2, 3 and 10 cost 2, 8, 18 and 200 on Dunes (x1).
void UseSimplePrices() {
    // The balance is edited in place, so a manager that has already computed its prices keeps the
    // old ones until its next update.
    GameBalance& b = EconomyFixture::Balance();
    b.CarBaseCost = b.DurabilityBaseCost = b.SpeedBaseCost = b.RewardBaseCost = 2.0f;
    b.CarCoefficient = b.DurabilityCoefficient = b.SpeedCoefficient = b.RewardCoefficient = 2.0f;
}

class UpgradesManagerTest : public EconomyFixture {
  protected:
    // Compose comes last because, with its default second argument, it also triggers the first
    // price computation, which must already see the simple costs and the Dunes record at level 1.
    void SetUp() override {
        UseSimplePrices();
        First = &AddLocation("Dunes");
        Compose("Dunes");
    }

    // Non-owning pointer to the Dunes record, which the portfolio holds through a smart pointer.
    // It stays usable when the portfolio reorders its entries.
    MapToken* First = nullptr;
};

// Selects one of the four parallel upgrade tracks, so that a single test body can cover them all
// through the switch helpers below.
enum class Kind { Cars, Durability, Speed, Reward };

struct BuyCase {
    const char* Name;
    Kind Upgrade;
    // Counted from the truncated price, not from the fractional one the manager shows.
    long MoneyBelowPrice;  // 0: exactly the price, 1: one short
};

class UpgradeBuyTest : public UpgradesManagerTest, public ::testing::WithParamInterface<BuyCase> {
  protected:
    void Buy(Kind kind) {
        switch (kind) {
            case Kind::Cars:
                return Upgrades().UpgradeCars();
            case Kind::Durability:
                return Upgrades().UpgradeDurability();
            case Kind::Speed:
                return Upgrades().UpgradeSpeed();
            case Kind::Reward:
                return Upgrades().UpgradeReward();
        }
    }
    // Returns a reference into the location record itself, whereas Observed reads the manager's
    // copy. Checking both shows that a purchase updates the record and the observable together.
    // Reward is returned after the switch so that every path ends in a return.
    int& LevelOf(Kind kind) {
        MapToken& map = *First;
        switch (kind) {
            case Kind::Cars:
                return map.CarsLevel;
            case Kind::Durability:
                return map.DurabilityLevel;
            case Kind::Speed:
                return map.SpeedLevel;
            case Kind::Reward:
                break;
        }
        return map.RewardLevel;
    }
    int Observed(Kind kind) {
        switch (kind) {
            case Kind::Cars:
                return Upgrades().CurrentCarsLevel().Value();
            case Kind::Durability:
                return Upgrades().CurrentDurabilityLevel().Value();
            case Kind::Speed:
                return Upgrades().CurrentSpeedLevel().Value();
            case Kind::Reward:
                break;
        }
        return Upgrades().CurrentRewardLevel().Value();
    }
    // Gives the price with its fraction, such as 2.9, and not the whole amount that is charged.
    float PriceOf(Kind kind) {
        switch (kind) {
            case Kind::Cars:
                return Upgrades().CurrentCarUpgradePrice();
            case Kind::Durability:
                return Upgrades().CurrentDurabilityUpgradePrice();
            case Kind::Speed:
                return Upgrades().CurrentSpeedUpgradePrice();
            case Kind::Reward:
                break;
        }
        return Upgrades().CurrentRewardUpgradePrice();
    }
};

TEST_P(UpgradeBuyTest, BuysAtTheTruncatedPriceOrChangesNothing) {
    const BuyCase& c = GetParam();
    // 2.9 × 1^2: the price compared and spent is 2.
    Balance().CarBaseCost = Balance().DurabilityBaseCost = Balance().SpeedBaseCost =
        Balance().RewardBaseCost = 2.9f;
    // SetUp has already computed prices from a base cost of 2, so the new 2.9 needs this update
    // before it shows.
    Upgrades().UpdateValues();
    ASSERT_FLOAT_EQ(PriceOf(c.Upgrade), 2.9f);
    // An exact buyer holds 2, which is less than 2.9, so the purchase succeeds only if the
    // comparison uses the truncated price. A short buyer holds 1 and must keep it.
    SetMoney(2 - c.MoneyBelowPrice);
    // Saves and sounds are measured as differences from here, so anything the setup produced does
    // not count.
    const int savesBefore = SavesWritten();
    const size_t soundsBefore = UpgradeSoundCount();

    Buy(c.Upgrade);

    const bool bought = c.MoneyBelowPrice == 0;
    EXPECT_EQ(CurrentMoney(), Money(bought ? 0 : 1));
    EXPECT_EQ(LevelOf(c.Upgrade), bought ? 2 : 1);
    EXPECT_EQ(Observed(c.Upgrade), bought ? 2 : 1);
    // After a purchase the level is 2, so the next price is 2.9 × 2^2 = 11.6. A refused purchase
    // leaves 2.9.
    EXPECT_FLOAT_EQ(PriceOf(c.Upgrade), bought ? 2.9f * 4.0f : 2.9f);
    EXPECT_EQ(UpgradeSignals, bought ? 1 : 0);
    EXPECT_EQ(UpgradeSoundCount() - soundsBefore, bought ? 1u : 0u);
    EXPECT_EQ(SavesWritten() - savesBefore, bought ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Buys, UpgradeBuyTest,
    ::testing::Values(BuyCase{"CarsExact", Kind::Cars, 0}, BuyCase{"CarsShort", Kind::Cars, 1},
                      BuyCase{"DurabilityExact", Kind::Durability, 0},
                      BuyCase{"DurabilityShort", Kind::Durability, 1}, BuyCase{"SpeedExact", Kind::Speed, 0},
                      BuyCase{"SpeedShort", Kind::Speed, 1}, BuyCase{"RewardExact", Kind::Reward, 0},
                      BuyCase{"RewardShort", Kind::Reward, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

class UpgradesManagerStartTest : public EconomyFixture {};

TEST_F(UpgradesManagerStartTest, InitialiseComputesNothingUntilTheFirstUpdate) {
    AddLocation("Dunes", 5);
    // Only UpgradesManager: ActualGameState is what asks for the first computation.
    Compose("Dunes", false);
    Upgrades().Initialize();
    EXPECT_EQ(Upgrades().CurrentCarsLevel().Value(), 0);
    EXPECT_EQ(Upgrades().CurrentCarUpgradePrice(), 0.0f);
    // The record has held level 5 since before Compose, yet the manager reports zeros until this
    // signal makes it load the levels.
    Bus.Fire(LocationChangedSignal{true});
    EXPECT_EQ(Upgrades().CurrentCarsLevel().Value(), 5);
}

TEST_F(UpgradesManagerTest, UpdateCopiesLevelsWithForcedNotificationsBeforeThePricesChange) {
    // Written straight to the record, so the manager still holds level 1 and price 2 when the
    // first update starts.
    First->CarsLevel = 3;
    std::vector<std::pair<int, float>> seen;
    engine::Subscription watch = Upgrades().CurrentCarsLevel().Subscribe(
        [&](const int& level) { seen.emplace_back(level, Upgrades().CurrentCarUpgradePrice()); });
    // Drops anything delivered while subscribing, leaving only the notifications caused by the two
    // updates.
    seen.clear();

    Upgrades().UpdateValues();
    Upgrades().UpdateValues();

    // Both updates notify; the first one still shows the old level's price while it runs.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(3, 2.0f));
    // The level was already 3, so this second entry exists only because the notification is
    // forced. By now the first update has finished and the price is 2 × 3^2 = 18.
    EXPECT_EQ(seen[1], std::make_pair(3, 18.0f));
}

// A new location is appended at the end, so Suburbs is last until an update puts the current Dunes
// record back there. Positions in the portfolio therefore depend on which location was current.
TEST_F(UpgradesManagerTest, UpdateMovesTheCurrentRecordToTheEndOfThePortfolio) {
    AddLocation("Suburbs");
    ASSERT_EQ(Portfolio->Maps().back()->MapName, "Suburbs");
    Upgrades().UpdateValues();
    EXPECT_EQ(Portfolio->Maps().back().get(), First);
}

TEST_F(UpgradesManagerTest, LocationChangeReloadsLevelsAndPricesOfTheNewLocation) {
    AddLocation("Suburbs", 4);
    // The multiplier has to be set before the location is shown, because showing it is what
    // computes the prices.
    SetModificatior("Suburbs", 1.5f);
    ShowLocation("Suburbs");
    EXPECT_EQ(Upgrades().CurrentSpeedLevel().Value(), 4);
    EXPECT_FLOAT_EQ(Upgrades().CurrentSpeedUpgradePrice(), 2.0f * 16.0f * 1.5f);
}

TEST_F(UpgradesManagerTest, LocationWithoutABalanceRowIsPricedUnscaled) {
    AddLocation("Nowhere", 2);
    ShowLocation("Nowhere");
    // Level 2 gives 2 × 2^2 = 8, so a failed balance lookup acts as a multiplier of 1 and is
    // logged, and the price does not become zero.
    EXPECT_FLOAT_EQ(Upgrades().CurrentCarUpgradePrice(), 8.0f);
    EXPECT_TRUE(Log.ContainsFragment("Item with Id: Nowhere not found"));
}

TEST_F(UpgradesManagerTest, AfterACarsUpgradeTheRecordLevelAndPriceMoveOn) {
    SetMoney(2);
    Upgrades().UpgradeCars();
    EXPECT_EQ(First->CarsLevel, 2);
    EXPECT_EQ(Upgrades().CurrentCarsLevel().Value(), 2);
    EXPECT_FLOAT_EQ(Upgrades().CurrentCarUpgradePrice(), 8.0f);
    EXPECT_EQ(UpgradeSignals, 1);
}

TEST_F(UpgradesManagerTest, SinglePrecisionPriceIsWhatIsCharged) {
    SetModificatior("Dunes", 2.3f);
    First->CarsLevel = 5;
    Upgrades().UpdateValues();
    // Exactly 2 × 5^2 × 2.3 in single precision. Charging the double-precision result would take
    // 114 and leave 1 behind.
    SetMoney(115);
    Upgrades().UpgradeCars();
    EXPECT_EQ(CurrentMoney(), Money(0));
    EXPECT_EQ(First->CarsLevel, 6);
}

TEST_F(UpgradesManagerTest, AverageOfTheCurrentPrices) {
    First->CarsLevel = 2;  // 8, 2, 2, 2 -> 3.5 -> 4
    Upgrades().UpdateValues();
    EXPECT_EQ(Upgrades().GetAverageUpgradePrice(), 4.0f);
}

// Derives from EconomyFixture directly, so UseSimplePrices does not replace the balance values
// under test.
class ShippedPricesTest : public EconomyFixture {};

TEST_F(ShippedPricesTest, FirstLevelsCostTheBaseCostsTimesTheLocationMultiplier) {
    AddLocation("Dunes");
    AddLocation("Suburbs");
    Compose("Dunes");
    const GameBalance& b = Balance();
    // At level 1 the power term is 1, and Dunes has a multiplier of 1, so the price is exactly the
    // base cost.
    EXPECT_EQ(Upgrades().CurrentCarUpgradePrice(), b.CarBaseCost);
    EXPECT_EQ(Upgrades().CurrentRewardUpgradePrice(), b.RewardBaseCost);
    ShowLocation("Suburbs");
    const float modificatior = LocationsBalanceConfig::Instance()->GetById("Suburbs")->Modificatior;
    EXPECT_EQ(Upgrades().CurrentDurabilityUpgradePrice(), b.DurabilityBaseCost * modificatior);
    EXPECT_EQ(Upgrades().CurrentSpeedUpgradePrice(), b.SpeedBaseCost * modificatior);
    EXPECT_EQ(Log.ErrorCount(), 0u);
}

struct TrackingCase {
    const char* Name;
    // Zero-based index into the creation order used by the test, so 4 is the fifth location,
    // Speedway.
    int LocationIndex;
    int CarsLevelBefore;
    bool ExpectAnalytics;
    bool ExpectAttribution;
};

class FifthLocationTrackingTest : public EconomyFixture,
                                  public ::testing::WithParamInterface<TrackingCase> {};

TEST_P(FifthLocationTrackingTest, OnlyTheFifthLocationIsTracked) {
    const TrackingCase& c = GetParam();
    // Keeps the creation order, because updates move the current record to the end of the
    // portfolio and its position there no longer tells which location came fifth.
    std::vector<MapToken*> locations;
    for (const char* name : {"Dunes", "Suburbs", "Quarry", "Harbour", "Speedway", "Outback"}) {
        locations.push_back(&AddLocation(name));
    }
    Compose();
    MapToken& location = *locations[static_cast<size_t>(c.LocationIndex)];
    // Set before the location is shown, so that the manager loads this level and the purchase
    // raises it by exactly one.
    location.CarsLevel = c.CarsLevelBefore;
    ShowLocation(location.MapName);
    // Large enough for the purchase to go through, which the tracking expectations depend on.
    SetMoney(1000000000L);

    Upgrades().UpgradeCars();

    const int newLevel = c.CarsLevelBefore + 1;
    if (c.ExpectAnalytics) {
        ASSERT_EQ(Analytics.Events().size(), 1u);
        EXPECT_EQ(Analytics.Events()[0],
                  (engine::AnalyticsEvent{"PlayerProfile", "Location5Cars", std::to_string(newLevel)}));
    } else {
        EXPECT_TRUE(Analytics.Events().empty());
    }
    if (c.ExpectAttribution) {
        EXPECT_EQ(
            Attribution.Tokens(),
            std::vector<std::string>{AttributionTokens::Get(AttributionRole::FifthLocation10CarsReached)});
    } else {
        EXPECT_TRUE(Attribution.Tokens().empty());
    }
}

// Attribution is expected only for the step from 9 to 10 cars: buying the 11th or the 2nd on the
// fifth location still sends analytics but no token. The first and sixth locations reach 10 as
// well and report nothing, which fixes the rule to the fifth alone.
INSTANTIATE_TEST_SUITE_P(Tracking, FifthLocationTrackingTest,
                         ::testing::Values(TrackingCase{"FifthTo10", 4, 9, true, true},
                                           TrackingCase{"FifthTo11", 4, 10, true, false},
                                           TrackingCase{"FifthTo2", 4, 1, true, false},
                                           TrackingCase{"FirstTo10", 0, 9, false, false},
                                           TrackingCase{"SixthTo10", 5, 9, false, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace zrv::testing
