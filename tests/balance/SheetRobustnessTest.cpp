/*
 * Feeds damaged, extreme and oddly terminated text to the sheet parser and to the balance tables
 * built on it. Some tests pass simply by running to the end, while others also check that existing
 * records survive or that unreadable values become 0. ParseEverywhere sends one text through the
 * single-record and list paths and through the table classes. The random tests use fixed seeds, so
 * their generators start from the same state on each run.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ProbeRecord.h"
#include "balance/CustomParsers.h"
#include "balance/SheetParser.h"
#include "support/BalanceTestSupport.h"

namespace zrv {
namespace {

using namespace std::string_literals;

// Parses `text` as every table and as the probe record, single- and multi-record, with both separators.
void ParseEverywhere(std::string_view text) {
    // The rows are views into the text, so the caller must keep it alive until this function
    // returns.
    const std::vector<std::string_view> rows = SheetParser::SplitLines(text);
    const CustomParserList& parsers = CustomParsers::Parsers();
    for (std::string_view separator : {"\t", ","}) {
        ProbeRecord probe;
        SheetParser::ParseToObject(probe, rows, separator, parsers);
        // Starts with two records, so a sheet with three or more data rows goes through both
        // updating and appending.
        std::vector<ProbeRecord> probes(2);
        SheetParser::ParseToList(probes, rows, separator, parsers);
        GameBalance balance;
        SheetParser::ParseToObject(balance, rows, separator, parsers);
    }
    BoostersBalanceConfig boosters;
    boosters.ParseSheet(rows);
    LocationsBalanceConfig locations;
    locations.ParseSheet(rows);
    VehiclesBalanceConfig vehicles;
    vehicles.ParseSheet(rows);
    // Looks up each record by its own id, since noisy sheets can produce empty or repeated names.
    // The result is ignored; the lookup only has to return.
    for (const auto& location : locations.Items()) {
        locations.GetById(*location->UniqueId());
    }
}

class SheetRobustness : public BalanceFixture {
  protected:
    engine::LogCapture _log;
};

// Holds no expectations: the test passes if every parse and lookup returns.
TEST_F(SheetRobustness, RandomBytesNeverCrash) {
    std::mt19937 random(20240611);
    // Bytes drawn mostly from what sheets are made of, so rows, cells and numbers really occur.
    const std::string alphabet =
        "\t\t\t,,\r\n\n\n0123456789.-+eE ;\"'\xC2\xA0\xEF\xBB\xBF"
        "LocationNamModifctrOpegLv";
    for (int sheet = 0; sheet < 300; ++sheet) {
        // Both bounds are included, so lengths run from an empty text to 4096 bytes.
        std::string text(std::uniform_int_distribution<size_t>(0, 4096)(random), '\0');
        for (char& c : text) {
            // About one byte in four can take any value, NUL included. The others come from the
            // alphabet, where repeated tabs and newlines raise the chance of real cells and rows.
            c = random() % 4 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
        }
        ParseEverywhere(text);
    }
    // Valid headers over random cells.
    for (int sheet = 0; sheet < 100; ++sheet) {
        // An intact header makes sure the columns map to fields, so the random cells reach the
        // number and text conversions instead of being dropped with an unknown column.
        std::string text = "LocationName\tModificatior\tOpeningLevel\n";
        for (int i = 0; i < 200; ++i) {
            text.push_back(alphabet[random() % alphabet.size()]);
        }
        ParseEverywhere(text);
    }
}

// An empty text has no rows, and "\n" has one empty row that is taken as the header. Neither
// brings a data row, so the record from the first parse and its lookup by id must survive.
TEST_F(SheetRobustness, HeaderOnlyAndEmptySheetsLeaveRecordsAlone) {
    for (std::string_view text : {"", "\n", "LocationName\tModificatior\tOpeningLevel",
                                  "LocationName\tModificatior\tOpeningLevel\n"}) {
        LocationsBalanceConfig locations;
        locations.ParseSheet(std::vector<std::string_view>{"LocationName\tOpeningLevel", "A\t4"});
        locations.ParseSheet(SheetParser::SplitLines(text));
        ASSERT_EQ(locations.Items().size(), 1u) << "'" << text << "'";
        ASSERT_NE(locations.GetById("A"), nullptr) << "'" << text << "'";
        EXPECT_EQ(locations.GetById("A")->OpeningLevel, 4);
    }
    GameBalance balance;
    SheetParser::ParseToObject(balance, SheetParser::SplitLines(""), "\t", CustomParsers::Parsers());
    EXPECT_EQ(balance.TapRadius, 5.0f);
}

// Each long text is 1,048,576 characters. The row of tabs alone therefore has 1,048,577 empty
// cells: the first sets an empty name, the next two store 0, and those beyond the header's three
// columns are ignored.
TEST_F(SheetRobustness, MegabyteLines) {
    const std::string longName(1 << 20, 'x');
    const std::string longDigits(1 << 20, '7');
    const std::string manyCells(1 << 20, '\t');
    const std::string text = "LocationName\tModificatior\tOpeningLevel\n" + longName + "\t" + longDigits +
                             "\t" + longDigits + "\n" + manyCells + "\n";
    LocationsBalanceConfig locations;
    locations.ParseSheet(SheetParser::SplitLines(text));
    ASSERT_EQ(locations.Items().size(), 2u);
    const LocationBalance& first = *locations.Items()[0];
    EXPECT_EQ(first.LocationName->size(), longName.size());
    EXPECT_EQ(first.Modificatior, 0.0f) << "too large for a float";
    EXPECT_EQ(first.OpeningLevel, 0) << "too large for an integer";
    EXPECT_EQ(locations.Items()[1]->LocationName, "");

    GameBalance balance;
    const std::string longRow = "TapRadius\t" + longDigits;
    // The first row has no separator and is skipped as a single cell. The second is read and
    // overflows, so TapRadius changes from its default 5 to 0.
    const std::vector<std::string_view> rows{longName, longRow};
    SheetParser::ParseToObject(balance, rows, "\t", CustomParsers::Parsers());
    EXPECT_EQ(balance.TapRadius, 0.0f);
    ParseEverywhere(text);
}

TEST_F(SheetRobustness, NulBytesAreOrdinaryCharacters) {
    // The s suffix builds the string with its full length; converting the plain literal would stop
    // at the first NUL.
    const std::string text = "LocationName\tOpeningLevel\nA\0B\t4\nC\t5\0\n"s;
    LocationsBalanceConfig locations;
    locations.ParseSheet(SheetParser::SplitLines(text));
    ASSERT_EQ(locations.Items().size(), 2u);
    EXPECT_EQ(locations.Items()[0]->LocationName, std::string("A\0B", 3));
    EXPECT_EQ(locations.Items()[0]->OpeningLevel, 4);
    EXPECT_EQ(locations.Items()[1]->OpeningLevel, 0) << "a NUL is not a digit";

    GameBalance balance;
    // The NUL becomes part of the name, which then matches no field, so the default of 5 stays.
    const std::string row = "TapRadius\0\t7"s;
    SheetParser::ParseToObject(balance, std::vector<std::string_view>{row}, "\t", CustomParsers::Parsers());
    EXPECT_EQ(balance.TapRadius, 5.0f);
}

// Each text also ends with the line end under test, and the count of two shows that this final
// break adds no record.
TEST_F(SheetRobustness, LineEndsDoNotChangeTheRecords) {
    const std::vector<std::string> endings{"\n", "\r\n", "\r"};
    for (const std::string& end : endings) {
        const std::string text =
            "BoosterType\tName\tDurationMinutes" + end + "Reward\tDouble\t5" + end + "Cars\tMore\t3" + end;
        BoostersBalanceConfig boosters;
        boosters.ParseSheet(SheetParser::SplitLines(text));
        ASSERT_EQ(boosters.Items().size(), 2u);
        ASSERT_NE(boosters.GetById("Cars"), nullptr);
        EXPECT_EQ(boosters.GetById("Cars")->Name, "More");
        EXPECT_EQ(boosters.GetById("Cars")->DurationMinutes, 3.0f);

        GameBalance balance;
        const std::string single = "TapRadius\t6" + end + "MaxLevels\t50" + end;
        SheetParser::ParseToObject(balance, SheetParser::SplitLines(single), "\t", CustomParsers::Parsers());
        EXPECT_EQ(balance.TapRadius, 6.0f);
        EXPECT_EQ(balance.MaxLevels, 50);
    }
}

// The same bad texts arriving as files: a shipped sheet and a downloaded cache file.
TEST_F(SheetRobustness, BadFilesLoadAndReparseWithoutHarm) {
    std::mt19937 random(99);
    std::string noise(8192, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random() % 256);
    }
    const std::string header = "LocationName\tModificatior\tOpeningLevel";
    struct Case {
        const char* What;
        std::string Text;
        // Whether the records made from the good sheet survive the re-parse unchanged.
        bool IsHarmless;
    };
    const Case cases[] = {
        {"random bytes", noise, false},
        {"empty", "", true},
        {"header only", header + "\r\n", true},
        {"NUL bytes", header + "\nA\0\t\0\t\0\n"s, false},
        {"megabyte line", header + "\n" + std::string(1 << 20, 'A') + "\t1\t2\n", false},
        {"lone CR", header + "\rA\t5\t6\r", false},
    };
    // Each text is tried in two roles: first as the shipped table that Instance loads, then as the
    // local file parsed over records from a good table. The tables are reset before each role, so
    // the second does not start from the records of the first.
    for (const Case& c : cases) {
        ResetTables();
        UseOwnResources();
        WriteTable("LocationsBalanceConfig", c.Text);
        LocationsBalanceConfig* shipped = LocationsBalanceConfig::Instance();
        ASSERT_NE(shipped, nullptr) << c.What << ": a bad sheet still loads";
        // The result is ignored because noise need not contain a record "A"; the lookup only has
        // to return.
        static_cast<void>(shipped->GetById("A"));

        ResetTables();
        WriteTable("LocationsBalanceConfig", header + "\nA\t1\t1\n");
        LocationsBalanceConfig* locations = LocationsBalanceConfig::Instance();
        ASSERT_NE(locations, nullptr) << c.What;
        // The path comes from the loaded table itself, so the instance must exist before the bad
        // file can be written.
        WriteFile(locations->FilePath(), c.Text);
        locations->ParseLocalFile();
        if (c.IsHarmless) {
            ASSERT_EQ(locations->Items().size(), 1u) << c.What;
            EXPECT_EQ(locations->GetById("A")->Modificatior, 1.0f) << c.What;
        }
    }
}

}  // namespace
}  // namespace zrv
