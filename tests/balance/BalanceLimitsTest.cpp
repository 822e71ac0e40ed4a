/*
 * Exercises the check that keeps amounts computed from the balance tables within float range,
 * first on bare values and then through table loading. The plain tests hand records built in code
 * to BalanceLimits::Check and read the cell, track and text of the problems it returns. The
 * fixture tests load sheets through the two config tables and show that a sheet with such a
 * problem is refused whole, with an error line, while the records already held stay as they were.
 * Locations are judged together with the loaded game balance, so the game balance has to be loaded
 * first.
 */
#include "balance/BalanceLimits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "economy/UpgradesManager.h"
#include "engine/log/Log.h"
#include "support/BalanceTestSupport.h"

namespace zrv {
namespace {

// One field per row, name then value, with no header row; the location sheet below instead has a
// header and one record per row. Cases append a second row for a field already present, and it is
// the appended value that has to take effect for them to overflow.
const std::string SHIPPED_GAME = "CarBaseCost\t4\nCarCoefficient\t2.1\nMaxCarLevels\t20\nRewardDelta\t1\n";
const std::string SHIPPED_LOCATIONS =
    "LocationName\tModificatior\tOpeningLevel\nDunes\t1\t1\nSpeedway\t3000\t70\n";

LocationBalance Location(const char* name, float modificatior) {
    LocationBalance location;
    location.LocationName = name;
    location.Modificatior = modificatior;
    return location;
}

TEST(BalanceLimits, PricesAreTheUpgradesManagersOwn) {
    const float big = std::numeric_limits<float>::max();
    struct Case {
        float Base;
        int Level;
        float Coefficient;
        float Modificatior;
    };
    // The price is base x level ^ coefficient, scaled by the track multiplier, and the cases sit
    // at its edges. With base 0, 20 ^ 40 is about 1e52, infinite as a float, and zero times
    // infinity is not a number. Level 0 with coefficient -1 divides by zero, the largest float
    // doubled overflows, and 1e-30 x 99 ^ 2 x 1e-20 is about 1e-46, too small for even a denormal
    // float.
    const Case cases[] = {{4, 20, 2.1f, 3000}, {2, 99, 2.2f, 400}, {3e38f, 20, 2.1f, 1},   {0, 20, 40, 1},
                          {4, 0, -1, 1},       {big, 1, 1, 2},     {1e-30f, 99, 2, 1e-20f}};
    for (const Case& c : cases) {
        const float ours = BalanceLimits::UpgradePrice(c.Base, c.Level, c.Coefficient, c.Modificatior, 1.0f);
        const float game =
            UpgradesManager::ComputePrice(c.Base, c.Level, c.Coefficient, c.Modificatior, 1.0f);
        // Bits are compared because a NaN never equals itself, so a plain float comparison would
        // fail on matching NaN results; it would also let 0 and -0 pass as the same.
        EXPECT_EQ(std::bit_cast<uint32_t>(ours), std::bit_cast<uint32_t>(game)) << c.Base << " " << c.Level;
    }
}

TEST(BalanceLimits, EveryAmountOutOfRangeNamesTheCellAtFaultAndItsTrack) {
    struct Case {
        const char* What;
        // A lambda without captures converts to this plain function pointer. It runs after the
        // loop has set its common base values, so a case states only what it changes.
        void (*Change)(GameBalance&);
        float Modificatior;
        const char* Field;
        const char* Location;
        const char* Text;
    };
    const Case cases[] = {
        {"a huge base cost", [](GameBalance& g) { g.CarBaseCost = 3e38f; }, 1, "CarBaseCost", "",
         "the Cars price at level 20 is infinite: CarBaseCost 3e+38 x 20 ^ CarCoefficient 2.1"},
        {"a coefficient typed for 4.0", [](GameBalance& g) { g.CarCoefficient = 40; }, 1, "CarCoefficient",
         "", "the Cars price at level 20 is infinite"},
        {"a huge multiplier", [](GameBalance&) {}, 1e38f, "CarBaseCost", "Dunes",
         "the Cars price at level 1 on Dunes is infinite"},
        {"nothing times infinity",
         [](GameBalance& g) {
             // The speed price is then 0 x 99 ^ 40. The power overflows to infinity and the
             // product is NaN, not infinity, so a test for infinity alone would miss it. The
             // coefficient is named as the cell at fault, not the zero base cost.
             g.SpeedBaseCost = 0;
             g.SpeedCoefficient = 40;
         },
         1, "SpeedCoefficient", "", "the Speed price at level 99 is not a number"},
        {"a finish reward", [](GameBalance& g) { g.RewardDelta = 1e36f; }, 1, "RewardDelta", "",
         "the boosted finish reward of 20 cars at reward level 99 is infinite"},
        {"an investment", [](GameBalance& g) { g.InvestmentCoefficient = 1e33f; }, 1000,
         "InvestmentCoefficient", "Dunes", "the investment at the top upgrade levels on Dunes is infinite"},
        {"a level-up reward", [](GameBalance& g) { g.LevelRewardCoefficientMin = -1e33f; }, 1000,
         "LevelRewardCoefficientMin", "Dunes", "the tripled level-up reward"},
        {"four prices that overflow only together",
         [](GameBalance& g) {
             // Each price fits alone: cars give 3e34 x 20 ^ 2.1, about 1.6e37, and the other three
             // 3e34 x 99 ^ 2, about 2.9e38, under the float limit of about 3.4e38. Adding two of
             // the larger ones already passes it. The cell named belongs to one of those larger
             // prices, not to the small car price.
             g.CarBaseCost = g.DurabilityBaseCost = g.SpeedBaseCost = g.RewardBaseCost = 3e34f;
         },
         1, "DurabilityBaseCost", "", "the sum of the four upgrade prices at their top levels is infinite"},
    };
    for (const Case& c : cases) {
        GameBalance game;
        game.CarBaseCost = 4;
        game.CarCoefficient = 2.1f;
        game.RewardDelta = 1;
        c.Change(game);
        const LocationBalance dunes = Location("Dunes", c.Modificatior);
        // The check takes pointers to the records, so the location must outlive the vector.
        const std::vector<const LocationBalance*> locations{&dunes};
        const std::vector<BalanceLimitProblem> problems = BalanceLimits::Check(game, locations);
        ASSERT_FALSE(problems.empty()) << c.What;
        EXPECT_EQ(problems.front().Field, c.Field) << c.What;
        EXPECT_EQ(problems.front().Location, c.Location) << c.What;
        // Only the first problem is examined, and only for a fragment of its text, so further
        // problems or a longer explanation do not fail a case.
        EXPECT_NE(problems.front().Text.find(c.Text), std::string::npos)
            << c.What << ": " << problems.front().Text;
    }
}

TEST(BalanceLimits, AnAmountTheGameBalanceBreaksAloneIsNotBlamedOnTheTracks) {
    GameBalance game;
    game.CarBaseCost = 3e38f;
    const LocationBalance dunes = Location("Dunes", 8);
    const std::vector<const LocationBalance*> locations{&dunes};
    const std::vector<BalanceLimitProblem> problems = BalanceLimits::Check(game, locations);
    // 3e38 x 20 ^ 2 is infinite before any track multiplier applies. The fault must therefore
    // appear once with an empty location, and not again for Dunes, whose multiplier of 8 did not
    // cause it.
    ASSERT_EQ(problems.size(), 1u) << BalanceLimits::Describe(problems);
    EXPECT_EQ(problems.front().Location, "");
}

class BalanceLimitsOfTables : public BalanceFixture {
  protected:
    engine::LogCapture _log;
};

TEST_F(BalanceLimitsOfTables, TheShippedTablesStayInRange) {
    const GameBalance* game = GameBalanceConfig::Main();
    LocationsBalanceConfig* table = LocationsBalanceConfig::Instance();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(table, nullptr);
    std::vector<const LocationBalance*> locations;
    for (const auto& location : table->Items()) {
        locations.push_back(location.get());
    }
    EXPECT_EQ(BalanceLimits::Describe(BalanceLimits::Check(*game, locations)), "");
    EXPECT_EQ(_log.ErrorCount(), 0u);
}

// The game never stops on such a table: it is refused with an error line and the records stay what they
// were (at start, the new-record values).
TEST_F(BalanceLimitsOfTables, ATableThatOverflowsIsRefusedAtLoadAndTheGameKeepsItsRecords) {
    struct Case {
        const char* What;
        std::string Game;
        std::string Locations;
        bool IsGameRefused;
    };
    const Case cases[] = {
        {"CarBaseCost 3e38", SHIPPED_GAME + "CarBaseCost\t3e38\n", SHIPPED_LOCATIONS, true},
        {"CarCoefficient 40", SHIPPED_GAME + "CarCoefficient\t40\n", SHIPPED_LOCATIONS, true},
        {"Dunes 1e38 1", SHIPPED_GAME, "LocationName\tModificatior\tOpeningLevel\nDunes\t1e38\t1\n", false},
    };
    for (const Case& c : cases) {
        // The tables are reached through static accessors, so records from one case must not reach
        // the next. The log is cleared as well, because each case expects exactly one error.
        ResetTables();
        _log.Clear();
        UseOwnResources();
        WriteTable("GameBalanceConfig", c.Game);
        WriteTable("LocationsBalanceConfig", c.Locations);
        // The game reads the game balance first; the location table is then checked against it.
        const GameBalance* game = GameBalanceConfig::Main();
        const LocationsBalanceConfig* locations = LocationsBalanceConfig::Instance();
        ASSERT_NE(game, nullptr) << c.What;
        ASSERT_NE(locations, nullptr) << c.What;
        if (c.IsGameRefused) {
            // The refusal covers the whole sheet: the coefficient also stays at its new-record
            // value, even in the case where only the base cost is out of range.
            EXPECT_EQ(game->CarBaseCost, GameBalance{}.CarBaseCost) << c.What;
            EXPECT_EQ(game->CarCoefficient, GameBalance{}.CarCoefficient) << c.What;
            EXPECT_TRUE(
                _log.ContainsFragment("GameBalanceConfig: the sheet is refused and the table keeps its "
                                      "records: the Cars price at level 20 is infinite"))
                << c.What;
            EXPECT_EQ(locations->Items().size(), 2u) << c.What;
        } else {
            // Here the game sheet is accepted, and its base cost of 4 makes the Dunes price at
            // level 1 equal 4 x 1e38, beyond the float range. The location table was empty before,
            // so it stays empty.
            EXPECT_EQ(game->CarBaseCost, 4.0f) << c.What;
            EXPECT_TRUE(locations->Items().empty()) << c.What;
            EXPECT_TRUE(
                _log.ContainsFragment("LocationsBalanceConfig: the sheet is refused and the table keeps "
                                      "its records: the Cars price at level 1 on Dunes is infinite"))
                << c.What;
        }
        EXPECT_EQ(_log.ErrorCount(), 1u) << c.What;
    }
}

TEST_F(BalanceLimitsOfTables, AReparseThatOverflowsKeepsThePreviousRecordsInPlace) {
    UseOwnResources();
    WriteTable("GameBalanceConfig", SHIPPED_GAME);
    WriteTable("LocationsBalanceConfig", SHIPPED_LOCATIONS);
    ASSERT_NE(GameBalanceConfig::Main(), nullptr);
    LocationsBalanceConfig* locations = LocationsBalanceConfig::Instance();
    ASSERT_NE(locations, nullptr);
    LocationBalance* speedway = locations->GetById("Speedway");
    ASSERT_NE(speedway, nullptr);
    // Speedway overflows at the top car level: 4 x 20 ^ 2.1 is about 2158, and times 1e37 that is
    // infinite. The Dunes row is valid and comes first, so it would show up in the records if rows
    // were applied before the whole sheet had been checked.
    const std::vector<std::string_view> bad{"LocationName\tModificatior", "Dunes\t2", "Speedway\t1e37"};
    EXPECT_FALSE(locations->ParseSheet(bad));
    EXPECT_EQ(locations->GetById("Speedway"), speedway);
    EXPECT_EQ(speedway->Modificatior, 3000.0f);
    EXPECT_EQ(locations->GetById("Dunes")->Modificatior, 1.0f) << "nothing of a refused sheet is taken";
    const std::vector<std::string_view> good{"LocationName\tModificatior", "Dunes\t2", "Speedway\t4000"};
    EXPECT_TRUE(locations->ParseSheet(good));
    // An accepted sheet writes into the existing record, so pointers obtained earlier stay valid
    // and see the new value.
    EXPECT_EQ(locations->GetById("Speedway"), speedway);
    EXPECT_EQ(speedway->Modificatior, 4000.0f);
}

}  // namespace
}  // namespace zrv
