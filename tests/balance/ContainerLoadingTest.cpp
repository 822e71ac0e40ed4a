/*
 * Checks how the balance tables are loaded on first access: a JSON settings file and a sheet
 * beside it in the resources folder become records, reached through Main or Instance and then
 * GetById. Most tests call UseOwnResources, write their files and only then touch a table, and
 * that order matters because a loaded table is kept until it is reset. The last test skips these
 * steps and loads the shipped tables. The log captured by the fixture tells whether a failed
 * access gave its reason.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/log/Log.h"
#include "support/BalanceTestSupport.h"

namespace zrv {
namespace {

// Adds a log capture to the shared fixture, because a failed load returns null and leaves its
// reason in the log.
class ContainerLoading : public BalanceFixture {
  protected:
    engine::LogCapture _log;
};

TEST_F(ContainerLoading, MainLoadsTheStoredResourceOnce) {
    UseOwnResources();
    WriteTable("GameBalanceConfig", "TapRadius\t7\n");
    // This first access does the loading, so the sheet has to be written before it.
    GameBalance* first = GameBalanceConfig::Main();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->TapRadius, 7.0f);
    EXPECT_EQ(first->RewardDelta, 0.0f) << "fields the sheet does not name keep their new-record values";

    // The file now says 9, but the loaded table must go on giving the same record with 7.
    WriteTable("GameBalanceConfig", "TapRadius\t9\n");
    EXPECT_EQ(GameBalanceConfig::Main(), first);
    EXPECT_EQ(GameBalanceConfig::Main()->TapRadius, 7.0f) << "read once, not again";
    EXPECT_EQ(&GameBalanceConfig::Instance()->Record(), first);
    EXPECT_EQ(_log.ErrorCount(), 0u);

    // Dropping the instance makes the next access read the files again, so the 9 written above
    // shows up. The pointer in first is not used past this point.
    GameBalanceConfig::ResetInstance();
    EXPECT_EQ(GameBalanceConfig::Main()->TapRadius, 9.0f);
}

TEST_F(ContainerLoading, MissingResourceIsReportedAtEveryAccess) {
    UseOwnResources();
    EXPECT_EQ(GameBalanceConfig::Main(), nullptr);
    EXPECT_EQ(GameBalanceConfig::Instance(), nullptr);
    // One line comes from Main and one from Instance: a failure is not remembered, and an access
    // through Main does not report it twice.
    EXPECT_EQ(_log.Count("Cannot find instance of GameBalance under path: GameBalanceConfig"), 2u);

    EXPECT_EQ(LocationsBalanceConfig::Instance(), nullptr);
    EXPECT_TRUE(_log.Contains("Cannot find instance of LocationBalance under path: LocationsBalanceConfig!"));
    EXPECT_EQ(BoostersBalanceConfig::Instance(), nullptr);
    EXPECT_TRUE(_log.Contains("Cannot find instance of BoostersBalance under path: BoostersBalanceConfig!"));
    EXPECT_EQ(VehiclesBalanceConfig::Instance(), nullptr);
    EXPECT_TRUE(_log.Contains("Cannot find instance of VehicleBalance under path: VehiclesBalanceConfig!"));

    // The earlier failure for this table must not stick: once its files exist, the next access
    // loads them without any reset.
    WriteTable("LocationsBalanceConfig", "LocationName\nA\n");
    ASSERT_NE(LocationsBalanceConfig::Instance(), nullptr) << "a later access tries again";
    EXPECT_NE(LocationsBalanceConfig::Instance()->GetById("A"), nullptr);
}

TEST_F(ContainerLoading, UnreadableSettingsAreExplainedAndLoadNothing) {
    const std::filesystem::path resources = UseOwnResources();
    struct Case {
        std::string Settings;
        std::string Reason;
    };
    // Each text breaks a different step: JSON that is cut off, an array in place of an object, an
    // unknown type name, and two values of the wrong kind. The first row expects only the file
    // name and colon, which leaves the wording of the syntax error open.
    const Case cases[] = {
        {"{\"_type\": ", "balance/GameBalanceConfig.json: "},
        {"[1, 2]", "balance/GameBalanceConfig.json: not a JSON object"},
        {"{\"_type\": \"XLS\"}", "\"_type\" must be \"TSV\" or \"CSV\", not \"XLS\""},
        {"{\"useDev\": \"yes\"}", "\"useDev\" has the wrong kind of value"},
        {"{\"_url\": 5}", "\"_url\" has the wrong kind of value"},
    };
    // A good sheet lies beside the settings, so the settings alone can make the load fail.
    WriteFile(resources / "balance" / "GameBalanceConfig.tsv", "TapRadius\t7\n");
    for (const Case& c : cases) {
        // Without clearing, the lines of an earlier case could satisfy the checks of this one.
        _log.Clear();
        WriteFile(resources / "balance" / "GameBalanceConfig.json", c.Settings);
        EXPECT_EQ(GameBalanceConfig::Main(), nullptr) << c.Settings;
        EXPECT_TRUE(_log.ContainsFragment(c.Reason)) << c.Settings;
        EXPECT_TRUE(_log.Contains("Cannot find instance of GameBalance under path: GameBalanceConfig"));
    }
}

TEST_F(ContainerLoading, MissingSheetIsExplained) {
    const std::filesystem::path resources = UseOwnResources();
    // The settings ask for CSV while the sheet on disk is a .tsv file. The loader must look for
    // the extension that goes with the type and not fall back to the other file.
    WriteFile(resources / "balance" / "VehiclesBalanceConfig.json", "{\"_type\": \"CSV\"}");
    WriteFile(resources / "balance" / "VehiclesBalanceConfig.tsv", "VehicleType\nBuggy\n");
    EXPECT_EQ(VehiclesBalanceConfig::Instance(), nullptr);
    EXPECT_TRUE(_log.Contains("The sheet balance/VehiclesBalanceConfig.csv is missing"));
}

TEST_F(ContainerLoading, FormatDecidesSeparatorExtensionAndLocalFile) {
    UseOwnResources();
    // The lines end in a carriage return and a line feed, which must not spoil the last column:
    // BoostSeconds still reads as 2.5.
    WriteTable("VehiclesBalanceConfig", "VehicleType,BoostSeconds\r\nCar,2.5\r\n", "CSV");
    WriteTable("LocationsBalanceConfig", "LocationName\tOpeningLevel\nA\t3\n", "TSV");
    VehiclesBalanceConfig* vehicles = VehiclesBalanceConfig::Instance();
    LocationsBalanceConfig* locations = LocationsBalanceConfig::Instance();
    ASSERT_NE(vehicles, nullptr);
    ASSERT_NE(locations, nullptr);

    EXPECT_EQ(vehicles->SheetType(), SheetParserContainer::Type::CSV);
    EXPECT_EQ(vehicles->GetSeparator(), ",");
    EXPECT_EQ(vehicles->Extension(), ".csv");
    // FilePath points into the data folder, not the resources folder. It is the place of the
    // downloaded copy, with the same extension as the sheet type.
    EXPECT_EQ(vehicles->FilePath(), DataPath() / "VehiclesBalanceConfig.csv");
    ASSERT_NE(vehicles->GetById("Car"), nullptr);
    EXPECT_EQ(vehicles->GetById("Car")->BoostSeconds, 2.5f);

    EXPECT_EQ(locations->GetSeparator(), "\t");
    EXPECT_EQ(locations->Extension(), ".tsv");
    EXPECT_EQ(locations->FilePath(), DataPath() / "LocationsBalanceConfig.tsv");
    EXPECT_EQ(locations->Url(), "https://sheets.example.invalid/x");
    EXPECT_FALSE(locations->useDev);
}

TEST_F(ContainerLoading, LocalFileIsParsedInPlaceOnlyWhenPresent) {
    UseOwnResources();
    WriteTable("LocationsBalanceConfig", "LocationName\tOpeningLevel\nA\t3\n");
    LocationsBalanceConfig* locations = LocationsBalanceConfig::Instance();
    ASSERT_NE(locations, nullptr);
    LocationBalance* a = locations->GetById("A");

    // Nothing has been written to FilePath yet, so this call must neither change a record nor log
    // a line.
    locations->ParseLocalFile();
    EXPECT_EQ(a->OpeningLevel, 3) << "no local file, nothing changes";
    EXPECT_EQ(_log.Entries().size(), 0u);

    const std::string cached = "LocationName\tOpeningLevel\nA\t8\nB\t9\n";
    WriteFile(locations->FilePath(), cached);
    // CheckDownload depends on a finished download, not on the file being there, so the 8 on disk
    // is left alone.
    locations->CheckDownload();
    EXPECT_EQ(a->OpeningLevel, 3) << "no download succeeded, so CheckDownload leaves the records";

    // ParseLocalFile asks for no download, only for the file. It updates A in place, so the
    // pointer taken earlier stays good, and adds B as a new record.
    locations->ParseLocalFile();
    EXPECT_EQ(a->OpeningLevel, 8);
    EXPECT_EQ(locations->GetById("A"), a);
    EXPECT_NE(locations->GetById("B"), nullptr);
    EXPECT_TRUE(_log.Contains(cached)) << "the file's text is logged";
}

TEST_F(ContainerLoading, ShippedTablesLoadWithoutErrors) {
    // No UseOwnResources here, so these accesses read the tables that ship with the game. Any
    // error line, even for a table that still loads, fails the test at the end.
    ASSERT_NE(GameBalanceConfig::Main(), nullptr);
    ASSERT_NE(BoostersBalanceConfig::Instance(), nullptr);
    ASSERT_NE(LocationsBalanceConfig::Instance(), nullptr);
    ASSERT_NE(VehiclesBalanceConfig::Instance(), nullptr);
    for (const char* id : {"Reward", "Cars", "Durability", "Experience"}) {
        EXPECT_NE(BoostersBalanceConfig::Instance()->GetById(id), nullptr) << id;
    }
    for (const char* id : {"Buggy", "Car", "SUV", "Musclecar", "Bolide"}) {
        EXPECT_NE(VehiclesBalanceConfig::Instance()->GetById(id), nullptr) << id;
    }
    EXPECT_EQ(_log.ErrorCount(), 0u);
}

}  // namespace
}  // namespace zrv
