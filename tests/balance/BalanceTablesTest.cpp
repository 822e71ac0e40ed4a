/*
 * Pins down how balance sheets become records: the values a new record starts with, the ids
 * records derive from their fields, and how a table lists and indexes what it parsed. Parsing
 * fills records by row position, and an index by id is then built over the list. The list and the
 * index can differ, since a record with a duplicate id stays listed but cannot be looked up. Code
 * that edits the list directly has to call FillDictionary before lookups reflect the change.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "balance/CustomParsers.h"
#include "balance/SheetParser.h"
#include "engine/log/Log.h"
#include "support/BalanceTestSupport.h"

namespace zrv {
namespace {

using Rows = std::vector<std::string_view>;

// A field of the game balance read through its descriptor, as a double.
double FieldValue(const GameBalance& balance, const SheetField<GameBalance>& field) {
    const void* address = field.ConstAddress(balance);
    // Whatever is not int32_t is read as a float, so a field of a third type would need its own
    // branch here before its value could be trusted. Widening either type to double is exact,
    // which lets callers compare with ==.
    if (field.Kind == typeid(int32_t)) {
        return *static_cast<const int32_t*>(address);
    }
    return *static_cast<const float*>(address);
}

TEST(GameBalance, NewRecordValues) {
    struct Case {
        std::string_view Field;
        bool IsInteger;
        double Value;
    };
    // The order matters as well as the values: entry i is compared with field i of the descriptor
    // list. A field added to the balance needs an entry at the same position.
    const Case cases[] = {
        {"RewardDelta", false, 0.0},
        {"BaseCollisionDamage", false, 10.0},
        {"CollisionDamageCoefficient", false, 2.0},
        {"CarBaseCost", false, 2.0},
        {"CarCoefficient", false, 2.0},
        {"MaxCarLevels", true, 20},
        {"DurabilityBaseCost", false, 2.0},
        {"DurabilityCoefficient", false, 2.0},
        {"MaxDurabilityLevels", true, 99},
        {"SpeedBaseCost", false, 2.0},
        {"SpeedCoefficient", false, 2.0},
        {"MaxSpeedLevels", true, 99},
        {"RewardBaseCost", false, 2.0},
        {"RewardCoefficient", false, 2.0},
        {"MaxRewardLevels", true, 99},
        {"ExperienceStep", true, 10},
        {"MaxLevels", true, 100},
        {"ExperienceBias", true, 3},
        {"LevelRewardCoefficientMin", false, 1.0},
        {"LevelRewardCoefficientMax", false, 2.0},
        {"OfflineGameHours", false, 2.0},
        {"OfflineGameWithManagerHours", false, 10.0},
        {"OfflineModeStartDelayMinutes", false, 2.0},
        {"OfflineModeRewardCoefficient", false, 1.0},
        {"InvestmentCoefficient", false, 1.0},
        {"InvestmentCooldownMinutes", false, 1.0},
        {"TapRadius", false, 5.0},
        {"BoosterButtonsLifeSeconds", false, 30.0},
        {"BoosterCooldownSeconds", false, 40.0},
    };
    const GameBalance fresh;
    const auto fields = GameBalance::Fields().All();
    // The assertion has to stop the test on a mismatch, because the loop indexes the cases by
    // field number and would run past their end if there were more fields.
    ASSERT_EQ(fields.size(), std::size(cases)) << "every field of the sheet, no more";
    for (size_t i = 0; i < fields.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(fields[i].Name, c.Field) << "field order";
        EXPECT_EQ(fields[i].Kind == typeid(int32_t), c.IsInteger) << c.Field;
        EXPECT_EQ(FieldValue(fresh, fields[i]), c.Value) << c.Field;
    }
    EXPECT_FALSE(fresh.UniqueId().has_value());
}

TEST(GameBalance, MaximumLevelsOfANewRecordAddUpTo317) {
    const GameBalance fresh;
    // 20 car levels plus 99 each for durability, speed and reward.
    EXPECT_EQ(fresh.MaxCarLevels + fresh.MaxDurabilityLevels + fresh.MaxSpeedLevels + fresh.MaxRewardLevels,
              317);
}

TEST(GameBalance, ASheetNamingOneFieldChangesOnlyThatField) {
    GameBalance balance;
    SheetParser::ParseToObject(balance, Rows{"TapRadius\t7.5"}, "\t", CustomParsers::Parsers());
    const GameBalance fresh;
    // Walking the descriptors instead of naming members means a newly added field is covered
    // without editing this test.
    for (const SheetField<GameBalance>& field : GameBalance::Fields().All()) {
        if (field.Name == "TapRadius") {
            EXPECT_EQ(FieldValue(balance, field), 7.5);
        } else {
            EXPECT_EQ(FieldValue(balance, field), FieldValue(fresh, field)) << field.Name;
        }
    }
}

// Records keyed by an enumeration have an id from the start, since the default member has a name
// too. A location has none until its name is set.
TEST(BalanceRecords, IdsAreEnumerationMemberNames) {
    BoostersBalance booster;
    EXPECT_EQ(booster.UniqueId(), "Undefined");
    booster.BoosterType = BoosterType::Experience;
    EXPECT_EQ(booster.UniqueId(), "Experience");
    VehicleBalance vehicle;
    EXPECT_EQ(vehicle.UniqueId(), "Undefined");
    vehicle.VehicleType = VehicleType::Musclecar;
    EXPECT_EQ(vehicle.UniqueId(), "Musclecar");
    LocationBalance location;
    EXPECT_FALSE(location.UniqueId().has_value());
    // An empty name that was assigned counts as an id, unlike a name never set. The indexing test
    // further down relies on the same difference.
    location.LocationName = "";
    EXPECT_EQ(location.UniqueId(), "");
}

class BalanceTables : public BalanceFixture {
  protected:
    engine::LogCapture _log;
};

TEST_F(BalanceTables, BoosterRowWrittenInLowerCaseIsFoundByMemberName) {
    BoostersBalanceConfig boosters;
    // The cell is matched to its enumeration member without regard to case, but the id is the
    // member's own spelling, so the lookup needs "Speed" and not the text of the sheet.
    boosters.ParseSheet(Rows{"BoosterType\tName\tDurationMinutes", "speed\tFast\t1.5"});
    BoostersBalance* speed = boosters.GetById("Speed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->Name, "Fast");
    EXPECT_EQ(speed->DurationMinutes, 1.5f);
    EXPECT_EQ(boosters["Speed"], speed);
}

TEST_F(BalanceTables, UnreadableEnumerationCellGivesTheUndefinedId) {
    VehiclesBalanceConfig vehicles;
    // No member is called Hovercraft, so the type stays Undefined. The row is still kept with its
    // other cells, and is found under that id.
    vehicles.ParseSheet(Rows{"VehicleType\tBoostSeconds", "Hovercraft\t2"});
    VehicleBalance* undefined = vehicles.GetById("Undefined");
    ASSERT_NE(undefined, nullptr);
    EXPECT_EQ(undefined->BoostSeconds, 2.0f);
}

TEST_F(BalanceTables, DuplicateIdIsLoggedOnceAndTheFirstRowWins) {
    LocationsBalanceConfig locations;
    locations.ParseSheet(Rows{"LocationName\tModificatior\tOpeningLevel", "Dunes\t1\t1", "Dunes\t9\t9"});
    EXPECT_EQ(
        _log.Count("Cannot add item to the dictionary: <color='white'>Dunes</color>. Such Id already added!"),
        1u);
    ASSERT_NE(locations.GetById("Dunes"), nullptr);
    EXPECT_EQ(locations.GetById("Dunes")->Modificatior, 1.0f);
    EXPECT_EQ(locations.Items().size(), 2u) << "the skipped record stays in the list";
    // Read after the lookups on purpose: the single error is the duplicate's, so the total also
    // shows that the lookups added none.
    EXPECT_EQ(_log.ErrorCount(), 1u) << "lookups of a present id log nothing";
}

TEST_F(BalanceTables, RecordWithoutIdLeavesTheListWhenIndexed) {
    LocationsBalanceConfig locations;
    // The row "5" ends before the name column, so its name is never set and the record is dropped.
    // The row "7" with a trailing tab does have a name cell, an empty one, and is kept. B
    // therefore moves from second place to first.
    locations.ParseSheet(Rows{"Modificatior\tLocationName", "5", "6\tB", "7\t"});
    ASSERT_EQ(locations.Items().size(), 2u);
    EXPECT_EQ(locations.Items()[0]->LocationName, "B");
    EXPECT_EQ(locations.Items()[1]->LocationName, "") << "an empty name is an id";
    EXPECT_NE(locations.GetById(""), nullptr);
}

TEST_F(BalanceTables, LookupComparesIdsExactly) {
    BoostersBalanceConfig boosters;
    boosters.ParseSheet(Rows{"BoosterType", "Reward"});
    EXPECT_EQ(boosters.GetById("reward"), nullptr);
    EXPECT_TRUE(_log.Contains("Item with Id: reward not found in the config BoostersBalanceConfig"));
    EXPECT_EQ(boosters.GetById("Reward "), nullptr);
    // The requested id is logged unchanged, so its trailing space gives two spaces in a row in the
    // expected message.
    EXPECT_EQ(_log.Count("Item with Id: Reward  not found in the config BoostersBalanceConfig"), 1u);
}

TEST_F(BalanceTables, ReparseUpdatesRecordsInPlaceAndRebuildsTheIndex) {
    LocationsBalanceConfig locations;
    locations.ParseSheet(Rows{"LocationName\tOpeningLevel", "A\t1", "B\t2"});
    LocationBalance* a = locations.GetById("A");
    ASSERT_NE(a, nullptr);
    // Records are matched to rows by position, not by id: the first row overwrites the record that
    // held A, and the pointer to it now shows C. The sheet has no second row, so B is left
    // untouched and is indexed again, while the key A disappears.
    locations.ParseSheet(Rows{"LocationName\tOpeningLevel", "C\t3"});
    EXPECT_EQ(locations.GetById("C"), a) << "row 1 re-used the first record";
    EXPECT_EQ(a->OpeningLevel, 3);
    EXPECT_EQ(locations.GetById("A"), nullptr);
    EXPECT_NE(locations.GetById("B"), nullptr);
}

TEST_F(BalanceTables, ChangedItemsAreIndexedAfterFillDictionary) {
    LocationsBalanceConfig locations;
    locations.ParseSheet(Rows{"LocationName", "A"});
    auto extra = std::make_unique<LocationBalance>();
    extra->LocationName = "Z";
    locations.Items().push_back(std::move(extra));
    // An empty entry has no record to ask for an id, so indexing must remove it: A, Z and the
    // empty entry become two items.
    locations.Items().push_back(nullptr);
    locations.FillDictionary();
    EXPECT_NE(locations.GetById("Z"), nullptr);
    EXPECT_EQ(locations.Items().size(), 2u) << "the empty entry was dropped";
}

}  // namespace
}  // namespace zrv
