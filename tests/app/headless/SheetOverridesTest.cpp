/*
 * Checks that a folder of balance sheets can take the place of shipped ones by file name. Apply
 * points engine::Resources at the sheets it recognises and returns their paths, or an error and no
 * sheets. The overrides are static state of Resources.
 */
#include "app/headless/SheetOverrides.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/storage/Resources.h"
#include "support/TempDirectory.h"

namespace {

constexpr const char* LOCATIONS = "balance/LocationsBalanceConfig.tsv";

class SheetOverridesTest : public ::testing::Test {
  protected:
    // Without this, later tests in the same process would still resolve LOCATIONS into this test's
    // folder.
    void TearDown() override { engine::Resources::SetOverride(LOCATIONS, {}); }

    support::TempDirectory _dir;
};

TEST_F(SheetOverridesTest, ASheetNamedAsShippedIsReadInItsPlaceAndTheOthersStay) {
    std::ofstream(_dir / "LocationsBalanceConfig.tsv")
        << "LocationName\tModificatior\tOpeningLevel\nDunes\t2\t1\n";
    std::ofstream(_dir / "notes.txt") << "not a sheet\n";
    // Taken before Apply, so the last check can show that a sheet absent from the folder keeps its
    // path.
    const std::filesystem::path shippedGame = engine::Resources::PathOf("balance/GameBalanceConfig.tsv");

    const app::SheetOverrides::Outcome outcome = app::SheetOverrides::Apply(_dir.Path());
    EXPECT_EQ(outcome.Error, "");
    ASSERT_EQ(outcome.Sheets.size(), 1u);
    EXPECT_EQ(outcome.Sheets[0], _dir / "LocationsBalanceConfig.tsv");
    EXPECT_EQ(engine::Resources::PathOf(LOCATIONS), _dir / "LocationsBalanceConfig.tsv");
    EXPECT_EQ(engine::Resources::ReadText(LOCATIONS).value_or("").substr(0, 12), "LocationName");
    EXPECT_EQ(engine::Resources::PathOf("balance/GameBalanceConfig.tsv"), shippedGame);
}

TEST_F(SheetOverridesTest, AFolderThatCannotBeUsedChangesNothing) {
    struct Case {
        const char* Name;
        const char* File;
        const char* Error;
    };
    for (const Case& c :
         {Case{"no sheet", "readme.txt", "holds no balance sheet (looked for GameBalanceConfig.tsv"},
          Case{"another format", "LocationsBalanceConfig.csv", "in the other format (TSV)"}}) {
        SCOPED_TRACE(c.Name);
        support::TempDirectory dir;
        // Holds a sheet's name but ends in .bak, so it must not count as a sheet in either case.
        std::ofstream(dir / "LocationsBalanceConfig.tsv.bak") << "x\n";
        // In the second case the name is a sheet's but the ending is not the table's, which earns
        // an error of its own.
        std::ofstream(dir / c.File) << "LocationName,Modificatior\n";
        const app::SheetOverrides::Outcome outcome = app::SheetOverrides::Apply(dir.Path());
        EXPECT_NE(outcome.Error.find(c.Error), std::string::npos) << outcome.Error;
        EXPECT_TRUE(outcome.Sheets.empty());
        EXPECT_EQ(engine::Resources::PathOf(LOCATIONS), engine::Resources::Root() / LOCATIONS);
    }
}

}  // namespace
