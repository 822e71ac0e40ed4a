/*
 * Loads the shipped balance tables and checks relations between their numbers instead of exact
 * values, so a sheet can be tuned freely as long as progress, prices and boosts stay within
 * bounds. The fixture's two helpers compute experience totals and upgrade prices from table
 * values, and the tests compare the results with time budgets. Each table pointer is asserted
 * non-null before use, so a table that fails to load ends its test at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/BalanceTestSupport.h"

namespace zrv {
namespace {

// The shipped numbers must make a game worth playing: these checks guard the curve against a slip in a
// sheet, with a track running `cars` cars on laps of about 10 s (one experience per crossing).
class ShippedBalance : public BalanceFixture {
  protected:
    // Adds bias + step * l for the levels 1 to level - 1, so level 1 costs nothing. With a bias of
    // 10 and a step of 5, level 3 needs 15 + 20 = 35. The step is widened before the
    // multiplication so that the product is computed in 64 bits.
    static int64_t ExperienceToReach(const GameBalance& balance, int level) {
        int64_t total = 0;
        for (int l = 1; l < level; ++l) {
            total += balance.ExperienceBias + static_cast<int64_t>(balance.ExperienceStep) * l;
        }
        return total;
    }
    // The level is raised to the coefficient, so at level 1 the power is 1 and the price is just
    // baseCost * modifier.
    static float Price(float baseCost, float coefficient, int level, float modifier) {
        return baseCost * std::pow(static_cast<float>(level), coefficient) * modifier;
    }
};

TEST_F(ShippedBalance, FiveLocationsWithRisingMultipliersAndOpeningLevels) {
    LocationsBalanceConfig* locations = LocationsBalanceConfig::Instance();
    ASSERT_NE(locations, nullptr);
    ASSERT_EQ(locations->Items().size(), 5u);
    EXPECT_LE(locations->Items()[0]->OpeningLevel, 1) << "the first location is open from the start";
    // Starts at the second entry because each location is compared with the one before it. The
    // comparisons are strict, so two equal multipliers or opening levels fail as well.
    for (size_t i = 1; i < locations->Items().size(); ++i) {
        const LocationBalance& previous = *locations->Items()[i - 1];
        const LocationBalance& location = *locations->Items()[i];
        EXPECT_GT(location.Modificatior, previous.Modificatior) << *location.LocationName;
        EXPECT_GT(location.OpeningLevel, previous.OpeningLevel) << *location.LocationName;
        EXPECT_FALSE(location.LocationName.value_or("").empty());
    }
}

TEST_F(ShippedBalance, SecondLocationWithinAnHourAndTheFifthAfterSeveralHours) {
    const GameBalance* balance = GameBalanceConfig::Main();
    LocationsBalanceConfig* locations = LocationsBalanceConfig::Instance();
    ASSERT_NE(balance, nullptr);
    ASSERT_NE(locations, nullptr);
    ASSERT_EQ(locations->Items().size(), 5u);
    // A half-full track (10 cars) earns 1 experience a second; a full one (20 cars, fast laps) 4.
    const int64_t second = ExperienceToReach(*balance, locations->Items()[1]->OpeningLevel);
    const int64_t fifth = ExperienceToReach(*balance, locations->Items()[4]->OpeningLevel);
    EXPECT_LT(second, 3600) << "experience for the second location";
    EXPECT_GT(second, 300) << "the second location should not open in the first minutes";
    EXPECT_GT(fifth, 3 * 3600 * 3) << "experience for the fifth location";
}

TEST_F(ShippedBalance, FirstUpgradesAreAffordableWithinTheFirstMinute) {
    const GameBalance* balance = GameBalanceConfig::Main();
    LocationsBalanceConfig* locations = LocationsBalanceConfig::Instance();
    ASSERT_NE(balance, nullptr);
    ASSERT_NE(locations, nullptr);
    const float modifier = locations->Items()[0]->Modificatior;
    // One car, one crossing every 10 s, reward level 1, doubled.
    const float earnedInAMinute = std::trunc(balance->RewardDelta * 1 * modifier) * 2 * 6;
    // At level 1 the coefficients have no effect, so this picks the lowest base cost times the
    // location's modifier. A minute's earnings must cover it twice.
    const float cheapest =
        std::min({Price(balance->CarBaseCost, balance->CarCoefficient, 1, modifier),
                  Price(balance->SpeedBaseCost, balance->SpeedCoefficient, 1, modifier),
                  Price(balance->RewardBaseCost, balance->RewardCoefficient, 1, modifier)});
    EXPECT_GE(earnedInAMinute, 2 * cheapest);
    EXPECT_GT(balance->RewardDelta * modifier, 0.99f)
        << "a crossing on the first location must pay something";
}

TEST_F(ShippedBalance, UpgradeLimitsKeepTheOfflineLapTimePositive) {
    const GameBalance* balance = GameBalanceConfig::Main();
    ASSERT_NE(balance, nullptr);
    EXPECT_LT(balance->MaxSpeedLevels, 200);
    EXPECT_GE(balance->LevelRewardCoefficientMax, balance->LevelRewardCoefficientMin);
    EXPECT_GT(balance->OfflineGameWithManagerHours, 0.0f);
}

TEST_F(ShippedBalance, FourOfferedBoostersWithTextsAndDurations) {
    BoostersBalanceConfig* boosters = BoostersBalanceConfig::Instance();
    ASSERT_NE(boosters, nullptr);
    // The ids are the type names from the sheet, so renaming a type there makes its lookup return
    // null.
    for (const char* id : {"Reward", "Cars", "Durability", "Experience"}) {
        const BoostersBalance* booster = boosters->GetById(id);
        ASSERT_NE(booster, nullptr) << id;
        EXPECT_FALSE(booster->Name.value_or("").empty()) << id;
        // A missing description is read as an empty text, so it fails here like one without the
        // placeholder.
        EXPECT_NE(booster->Description.value_or("").find("{Duration}"), std::string::npos) << id;
        EXPECT_GT(booster->DurationMinutes, 0.0f) << id;
    }
}

TEST_F(ShippedBalance, EveryVehicleTypeBoosts) {
    VehiclesBalanceConfig* vehicles = VehiclesBalanceConfig::Instance();
    ASSERT_NE(vehicles, nullptr);
    for (const char* id : {"Buggy", "Car", "SUV", "Musclecar", "Bolide"}) {
        const VehicleBalance* vehicle = vehicles->GetById(id);
        ASSERT_NE(vehicle, nullptr) << id;
        // Strictly above 1, so a neutral modifier of 1 is refused too.
        EXPECT_GT(vehicle->BoostSpeedModifier, 1.0f) << id;
        EXPECT_GT(vehicle->BoostSeconds, 0.0f) << id;
    }
}

}  // namespace
}  // namespace zrv
