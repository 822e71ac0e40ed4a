/*
 * Runs the sheets tool in-process and checks its exit code, its two output streams and the files
 * it leaves. Run builds a command line on the test's data directory and, once a test has tables of
 * its own, points the tool at their folder instead of the shipped resources. The tests check,
 * parse, show, import and refresh tables, the last against local HTTP servers. Network settings
 * and loaded tables outlast a single run, so TearDown resets the network, and loops that rewrite
 * tables call ResetTables before each case.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/sheets/ExitCode.h"
#include "app/sheets/SheetsTool.h"
#include "engine/net/Network.h"
#include "support/BalanceTestSupport.h"
#include "support/LocalHttpServer.h"

namespace app::sheets {
namespace {

using namespace std::string_literals;
using support::HttpReply;
using support::LocalHttpServer;

// Gives the network layer a fixed answer, so refresh tests do not depend on the machine's
// connection and can also play an offline one.
class FixedReachability final : public engine::IReachability {
  public:
    explicit FixedReachability(bool isReachable) : _isReachable(isReachable) {}
    bool IsReachable() const override { return _isReachable; }

  private:
    bool _isReachable;
};

// Two valid records that tests start from. After a refused import or any refresh the shipped file
// is compared with this text, byte for byte.
const std::string LOCATIONS = "LocationName\tModificatior\tOpeningLevel\nA\t1\t1\nB\t2.5\t4\n";

// Runs the tool in-process on a data directory of its own; the resources are the shipped ones unless a
// test writes its own.
class SheetsTool : public zrv::BalanceFixture {
  protected:
    struct Outcome {
        int Code = -1;
        std::string Out;
        std::string Err;
    };

    void TearDown() override {
        // Reachability and downloader settings are static state of engine::Network and outlive the
        // fixture; left in place, one test's fixed answer or CA file would act on the next test.
        engine::Network::SetReachability(nullptr);
        engine::Network::Downloader().SetSettings({});
        zrv::BalanceFixture::TearDown();
    }

    Outcome Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"zorvane-sheets", "--data-dir", DataPath().string()});
        if (_ownResources) {
            // Index 1 is just behind the program name, so --resources and --data-dir both stand
            // before the subcommand.
            args.insert(args.begin() + 1, {"--resources", (Root() / "resources").string()});
        }
        std::vector<const char*> argv;
        for (const std::string& arg : args) {
            // The pointers lead into the strings of args, so args must not change between this
            // loop and the end of tool.Run.
            argv.push_back(arg.c_str());
        }
        std::ostringstream out;
        std::ostringstream err;
        app::sheets::SheetsTool tool(out, err);
        const int code = tool.Run(static_cast<int>(argv.size()), argv.data());
        return {code, out.str(), err.str()};
    }

    // Later runs read a resources folder of this test, holding `sheet` as the location table.
    void UseLocations(const std::string& sheet, std::string_view url = "https://sheets.example.invalid/x") {
        UseOwnResources();
        WriteTable("LocationsBalanceConfig", sheet, "TSV", url);
        // Run looks at this flag when it is called, so only later runs get the folder. The url
        // goes into the table as its stored address, which refresh uses when no --url is given.
        _ownResources = true;
    }
    // Writes beside the resources folder, not into it, so the tool meets the file only as a path
    // on its command line. A second sheet of the same name replaces the first.
    std::filesystem::path WriteSheet(const std::string& name, const std::string& text) {
        const std::filesystem::path path = Root() / name;
        WriteFile(path, text);
        return path;
    }

    // Whether Run passes the test's own resources folder. UseLocations sets it; a test that calls
    // UseOwnResources directly has to set it too, or its runs read the shipped tables.
    bool _ownResources = false;
};

// Lets an ExitCode be compared with the plain int that tool.Run returns, and stored in the case
// tables.
constexpr int Code(ExitCode code) {
    return static_cast<int>(code);
}

// The shipped tables themselves are under test: adding a row to the boosters, locations or
// vehicles sheet means changing the counts below. The game sheet's row count is left open.
TEST_F(SheetsTool, ShippedSheetsPassTheCheck) {
    const Outcome outcome = Run({"check"});
    EXPECT_EQ(outcome.Code, 0) << outcome.Out << outcome.Err;
    EXPECT_EQ(outcome.Out.find("error"), std::string::npos) << outcome.Out;
    for (const char* name :
         {"GameBalanceConfig.tsv: a header and ", "BoostersBalanceConfig.tsv: a header and 4 rows: 4 records",
          "LocationsBalanceConfig.tsv: a header and 5 rows: 5 records",
          "VehiclesBalanceConfig.tsv: a header and 5 rows: 5 records", "(beside the program resources)"}) {
        EXPECT_NE(outcome.Out.find(name), std::string::npos) << name << "\n" << outcome.Out;
    }
}

TEST_F(SheetsTool, CheckNamesTheLineOfEveryProblem) {
    UseLocations(
        "LocationName\tModificatior\tOpening\xC2\xA0Level\tNotes\nA\t1\t1\tok\nB\tx\t2\nA\t3\t3\n\n");
    const Outcome outcome = Run({"check", "locations"});
    EXPECT_EQ(outcome.Code, Code(ExitCode::BadSheet));
    for (const char* line :
         {"LocationsBalanceConfig.tsv:1: error: 'Opening\xC2\xA0Level' names no field, but looks like "
          "OpeningLevel",
          "LocationsBalanceConfig.tsv:1: warning: 'Notes' names no field",
          "LocationsBalanceConfig.tsv:3: error: Modificatior: 'x' is not a number; the game stores 0",
          "LocationsBalanceConfig.tsv:4: error: id 'A' repeats line 2",
          "LocationsBalanceConfig.tsv:5: error: blank row",
          "a header and 4 rows (1 blank): 2 records, duplicates: 'A' (lines 2, 4), unknown columns: column 3 "
          "'Opening\xC2\xA0Level', column 4 'Notes'"}) {
        EXPECT_NE(outcome.Out.find(line), std::string::npos) << line << "\n" << outcome.Out;
    }
}

TEST_F(SheetsTool, CheckFailsWhenATableCannotBeLoaded) {
    // No table is written into the folder, so the vehicles table has nothing to load from.
    UseOwnResources();
    _ownResources = true;
    const Outcome outcome = Run({"check", "vehicles"});
    EXPECT_EQ(outcome.Code, Code(ExitCode::BadSheet));
    EXPECT_NE(outcome.Err.find("Cannot find instance of VehicleBalance under path: VehiclesBalanceConfig!"),
              std::string::npos)
        << outcome.Err;
    EXPECT_NE(outcome.Err.find("VehiclesBalanceConfig cannot be loaded from"), std::string::npos)
        << outcome.Err;
}

TEST_F(SheetsTool, ParsePrintsFreshRecordsAsJson) {
    // The sheet mixes spellings that are all accepted: "speed" in lower case becomes Speed, and
    // the number 4 becomes Cars. There is no Description column, so that field comes out as null.
    // The second row is one cell short, and the lines end in CRLF.
    const std::filesystem::path sheet =
        WriteSheet("boosters.tsv",
                   "BoosterType\tName\tDurationMinutes\tNotes\r\nspeed\tFast\t2.1\tx\r\n4\tMore\t0.5\r\n");
    const Outcome outcome = Run({"parse", sheet.string(), "--table", "BoostersBalanceConfig", "--json"});
    ASSERT_EQ(outcome.Code, 0) << outcome.Err;
    const nlohmann::json expected = nlohmann::json::parse(R"([
        {"BoosterType": "Speed", "Name": "Fast", "Description": null, "DurationMinutes": 2.1},
        {"BoosterType": "Cars", "Name": "More", "Description": null, "DurationMinutes": 0.5}])");
    // The JSON has the output stream to itself and the summary goes to the error stream; a summary
    // line mixed in here would break the parse.
    EXPECT_EQ(nlohmann::json::parse(outcome.Out), expected);
    EXPECT_NE(outcome.Err.find(
                  "a header and 2 rows: 2 records, duplicates: none, unknown columns: column 4 'Notes'"),
              std::string::npos)
        << outcome.Err;
}

TEST_F(SheetsTool, ParseReadsTheTablesOwnFormatUnlessTold) {
    UseOwnResources();
    _ownResources = true;
    // The table is stored as CSV, and the sheet's .txt ending names neither format, so the table's
    // own format decides how the sheet is read.
    WriteTable("LocationsBalanceConfig", "LocationName,Modificatior,OpeningLevel\nA,1,1\n", "CSV");
    const std::filesystem::path sheet =
        WriteSheet("sheet.txt", "LocationName,Modificatior,OpeningLevel\nQ,7,3\n");
    const Outcome csv = Run({"parse", sheet.string(), "--table", "locations", "--json"});
    ASSERT_EQ(csv.Code, 0) << csv.Err;
    EXPECT_EQ(nlohmann::json::parse(csv.Out)[0]["Modificatior"], 7.0);

    // The option goes before the table's format. Split at tabs, the header is the single cell
    // "LocationName,Modificatior,OpeningLevel", which matches no field.
    const Outcome tsv = Run({"parse", sheet.string(), "--table", "locations", "--format", "tsv", "--json"});
    EXPECT_EQ(tsv.Code, Code(ExitCode::BadSheet)) << "one cell holds the whole header";
    EXPECT_NE(tsv.Err.find("names no field"), std::string::npos) << tsv.Err;
}

TEST_F(SheetsTool, ParseReadsAFileInTheFormatItsNameSaysAndHintsAtTheOther) {
    // The shipped locations table is TSV, so reading this file correctly shows that a .csv ending
    // goes before the table's format.
    const std::filesystem::path csv =
        WriteSheet("export.csv", "LocationName,Modificatior,OpeningLevel\nQ,7,3\nR,8,4\n");
    const Outcome byName = Run({"parse", csv.string(), "--table", "locations"});
    ASSERT_EQ(byName.Code, 0) << byName.Err;
    // Columns are as wide as their header plus two spaces: LocationName and Modificatior have 12
    // letters each, so a one-character cell is followed by 13 spaces.
    EXPECT_NE(byName.Out.find("Q             7             3"), std::string::npos) << byName.Out;
    EXPECT_NE(byName.Err.find("a header and 2 rows: 2 records"), std::string::npos) << byName.Err;

    // Saved under the wrong extension: the tool says what it looks like.
    const std::filesystem::path misnamed = WriteSheet("export.tsv", "LocationName,Modificatior\nQ,7\n");
    const Outcome hinted = Run({"parse", misnamed.string(), "--table", "locations"});
    EXPECT_EQ(hinted.Code, Code(ExitCode::BadSheet));
    EXPECT_NE(hinted.Err.find("read as TSV, but it holds no tab and has commas: is it CSV? (--format csv)"),
              std::string::npos)
        << hinted.Err;
    const Outcome told = Run({"parse", misnamed.string(), "--table", "locations", "--format", "csv"});
    EXPECT_EQ(told.Code, 0) << told.Err;
    EXPECT_EQ(told.Err.find("is it"), std::string::npos) << told.Err;
}

TEST_F(SheetsTool, SaysItsVersionAndWhichResourcesItChecks) {
    const Outcome version = Run({"--version"});
    EXPECT_EQ(version.Code, 0);
    EXPECT_EQ(version.Out, std::string("zorvane-sheets ") + ZRV_VERSION + "\n");

    // A program built in a checkout works on the checkout's resources.
    UseLocations(LOCATIONS);
    const std::filesystem::path checkout = Root() / "resources";
    // Clears the root, so the folder can only come from SetDefaultResources below.
    engine::Resources::SetRoot({});
    _ownResources = false;
    std::ostringstream out;
    std::ostringstream err;
    // Built by hand because Run has no way to call SetDefaultResources before the tool starts.
    app::sheets::SheetsTool tool(out, err);
    tool.SetDefaultResources(checkout);
    const std::vector<const char*> argv = {"zorvane-sheets", "check", "locations"};
    EXPECT_EQ(tool.Run(static_cast<int>(argv.size()), argv.data()), 0) << err.str();
    EXPECT_NE(out.str().find("Checking the sheets in " + (checkout / "balance").string() +
                             " (the checkout's resources)"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find((checkout / "balance" / "LocationsBalanceConfig.tsv").string() +
                             ": a header and 2 rows: 2 records"),
              std::string::npos)
        << out.str();
}

TEST_F(SheetsTool, RefreshTakesAnAddressAndRefusesAPlaceholder) {
    UseLocations(LOCATIONS);  // stored address: https://sheets.example.invalid/x
    // Reported as online, so the refusal below is owed to the address and not to the connection.
    engine::Network::SetReachability(std::make_shared<FixedReachability>(true));
    const Outcome placeholder = Run({"refresh", "locations"});
    // The stored host ends in .invalid, a domain reserved never to resolve. The tool answers with
    // a usage error and asks for --url instead of reporting a failed download.
    EXPECT_EQ(placeholder.Code, Code(ExitCode::Usage));
    EXPECT_NE(placeholder.Err.find("https://sheets.example.invalid/x (the address stored in "),
              std::string::npos)
        << placeholder.Err;
    EXPECT_NE(placeholder.Err.find("give the sheet's export address with --url URL"), std::string::npos);

    const std::string exported = "LocationName\tModificatior\tOpeningLevel\nZ\t2\t5\n";
    // The handler holds a reference to exported, which is therefore declared first and outlives
    // the server.
    LocalHttpServer server([&exported](const std::string& path) {
        return path == "/export" ? HttpReply{200, exported, false, false}
                                 : HttpReply{404, "no", false, false};
    });
    const Outcome given = Run({"refresh", "locations", "--url", server.Url("/export")});
    EXPECT_EQ(given.Code, 0) << given.Out << given.Err;
    EXPECT_NE(given.Out.find("downloading " + server.Url("/export")), std::string::npos) << given.Out;
    // The download is stored in the data directory exactly as it was served.
    EXPECT_EQ(ReadFile(DataPath() / "LocationsBalanceConfig.tsv"), exported);
}

TEST_F(SheetsTool, ShowPrintsWhatTheGameHolds) {
    const Outcome game = Run({"show", "game", "--json"});
    ASSERT_EQ(game.Code, 0) << game.Err;
    const nlohmann::json balance = nlohmann::json::parse(game.Out);
    ASSERT_TRUE(balance.is_object());
    // Run works in this process, so the balance held here can be compared with what the tool
    // printed.
    const zrv::GameBalance* main = zrv::GameBalanceConfig::Main();
    ASSERT_NE(main, nullptr);
    // One JSON key for each declared field; a field left out of the output shows up as a smaller
    // size.
    EXPECT_EQ(balance.size(), zrv::GameBalance::Fields().All().size());
    EXPECT_EQ(balance["TapRadius"].get<float>(), main->TapRadius);
    EXPECT_EQ(balance["CarCoefficient"].get<float>(), main->CarCoefficient) << "reads back to the same float";
    EXPECT_EQ(balance["MaxCarLevels"], main->MaxCarLevels);

    const Outcome locations = Run({"show", "LOCATIONS"});
    ASSERT_EQ(locations.Code, 0) << locations.Err;
    // With a start position of 0, rfind can match only at the very beginning, so the header has to
    // be the first line printed. The upper-case table name above shows that case does not matter
    // there.
    EXPECT_EQ(locations.Out.rfind("LocationName  Modificatior  OpeningLevel\n", 0), 0u) << locations.Out;
    EXPECT_NE(locations.Out.find("\nDunes "), std::string::npos) << locations.Out;
}

TEST_F(SheetsTool, ClearFailuresForBadInput) {
    // 1 << 20 is 1048576, the byte count the error message has to name.
    const std::string megabyte(1 << 20, '9');
    // The fixed seed gives the same 4096 bytes on each run, so the cases can state one definite
    // outcome for them.
    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random() % 256);
    }
    struct Case {
        const char* What;
        std::vector<std::string> Args;
        std::string Sheet;
        int Code;
        const char* Err;
    };
    // The same noise fails as a locations table and passes as the game table, which always makes
    // one record. In the NUL case the s suffix matters: without it the literal would end at the
    // NUL when converted to a string, and the bad cell would never reach the tool.
    const Case cases[] = {
        {"unknown table",
         {"show", "tyres"},
         "",
         Code(ExitCode::Usage),
         "unknown table 'tyres'; the tables are"},
        {"unknown command",
         {"print", "game"},
         "",
         Code(ExitCode::Usage),
         "unknown command 'print'; the commands are"},
        {"no command", {}, "", Code(ExitCode::Usage), "A subcommand is required"},
        {"bad format",
         {"parse", "@", "--table", "game", "--format", "xls"},
         "x",
         Code(ExitCode::Usage),
         "xls"},
        {"missing file",
         {"parse", "/no/such/sheet.tsv", "--table", "game"},
         "",
         Code(ExitCode::FileError),
         "/no/such/sheet.tsv: no such file"},
        {"a folder", {"parse", "/", "--table", "game"}, "", Code(ExitCode::FileError), "/: not a file"},
        {"empty file",
         {"parse", "@", "--table", "locations"},
         "",
         Code(ExitCode::BadSheet),
         "the sheet is empty"},
        {"blank lines",
         {"parse", "@", "--table", "game"},
         "\n\r\n\t\n",
         Code(ExitCode::BadSheet),
         "the sheet is empty"},
        {"header only",
         {"parse", "@", "--table", "locations"},
         "LocationName\tModificatior\n",
         Code(ExitCode::BadSheet),
         "the sheet has a header and no records"},
        {"random bytes",
         {"parse", "@", "--table", "locations", "--json"},
         noise,
         Code(ExitCode::BadSheet),
         ""},
        {"random bytes, one record",
         {"parse", "@", "--table", "game", "--json"},
         noise,
         Code(ExitCode::Ok),
         ""},
        {"NUL in a number",
         {"parse", "@", "--table", "locations"},
         "LocationName\tOpeningLevel\nA\t4\0\n"s,
         Code(ExitCode::BadSheet),
         "OpeningLevel: '4\\x00' is not a whole number"},
        {"megabyte cell",
         {"parse", "@", "--table", "locations"},
         "LocationName\tModificatior\nA\t" + megabyte + "\n",
         Code(ExitCode::BadSheet),
         "' (1048576 bytes) is not a number"},
        {"lone CR line ends",
         {"parse", "@", "--table", "locations"},
         "LocationName\tOpeningLevel\rA\t4\rB\t5\r",
         Code(ExitCode::Ok),
         "a header and 2 rows: 2 records"},
        {"CRLF line ends",
         {"parse", "@", "--table", "locations"},
         "LocationName\tOpeningLevel\r\nA\t4\r\n",
         Code(ExitCode::Ok),
         "a header and 1 row: 1 record,"},
        {"missing vehicle",
         {"parse", "@", "--table", "vehicles"},
         "VehicleType\tBoostSeconds\nBuggy\t2\n",
         Code(ExitCode::BadSheet),
         "no record for Car, which the game looks up"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.Args;
        for (std::string& arg : args) {
            // "@" marks where the path of the written sheet belongs, because that path is known
            // only while the test runs. Cases without it leave their Sheet unused.
            if (arg == "@") {
                arg = WriteSheet("case.tsv", c.Sheet).string();
            }
        }
        const Outcome outcome = Run(args);
        EXPECT_EQ(outcome.Code, c.Code) << c.What << "\n" << outcome.Err;
        EXPECT_NE(outcome.Err.find(c.Err), std::string::npos) << c.What << "\n" << outcome.Err;
        if (std::find(args.begin(), args.end(), "--json") != args.end()) {
            // This holds for failing runs as well: the noise read as locations exits with
            // BadSheet, yet its output still has to be valid JSON.
            EXPECT_TRUE(nlohmann::json::accept(outcome.Out)) << c.What;
        }
    }
}

TEST_F(SheetsTool, ImportWritesTheSheetInTheTablesFormat) {
    UseLocations(LOCATIONS);
    const std::filesystem::path shipped = Root() / "resources" / "balance" / "LocationsBalanceConfig.tsv";
    // The export differs from the table in each way that import has to level out: a UTF-8 byte
    // order mark, commas and CRLF line ends. It also brings a column the table does not know.
    const std::filesystem::path sheet = WriteSheet(
        "export.csv",
        "\xEF\xBB\xBFLocationName,Modificatior,OpeningLevel,Notes\r\nDunes,1,1,\r\nHills,6,8,x\r\n");
    const Outcome outcome = Run({"import", sheet.string(), "--table", "locations"});
    ASSERT_EQ(outcome.Code, 0) << outcome.Out << outcome.Err;
    // The mark and the carriage returns are gone and the commas are tabs. The unknown Notes column
    // is kept, so the empty Notes cell of Dunes leaves a tab at the end of its line.
    EXPECT_EQ(ReadFile(shipped),
              "LocationName\tModificatior\tOpeningLevel\tNotes\nDunes\t1\t1\t\nHills\t6\t8\tx\n");
    EXPECT_NE(outcome.Out.find(
                  "a header and 2 rows: 2 records, duplicates: none, unknown columns: column 4 'Notes'"),
              std::string::npos)
        << outcome.Out;
    EXPECT_NE(outcome.Out.find("LocationsBalanceConfig: wrote "), std::string::npos) << outcome.Out;

    // A second run loads the table from the rewritten file, which shows that the result is
    // readable and not merely written.
    const Outcome shown = Run({"show", "locations", "--json"});
    ASSERT_EQ(shown.Code, 0) << shown.Err;
    EXPECT_EQ(nlohmann::json::parse(shown.Out)[1]["LocationName"], "Hills");
}

TEST_F(SheetsTool, ImportRefusesWhatTheGameWouldMisread) {
    struct Case {
        const char* What;
        std::string Sheet;
        std::vector<std::string> Extra;
        int Code;
        const char* Err;
    };
    // In the last case --format csv goes before the .tsv name, so "A", a tab and "B" form one
    // cell. Written into a TSV table, that tab would split the cell in two, so the import is
    // refused.
    const Case cases[] = {
        {"duplicate id",
         "LocationName\tModificatior\nA\t1\nA\t2\n",
         {},
         Code(ExitCode::BadSheet),
         "LocationsBalanceConfig is unchanged: fix the errors above"},
        {"unreadable cell",
         "LocationName\tModificatior\nA\t1.5.3\n",
         {},
         Code(ExitCode::BadSheet),
         "is unchanged"},
        {"empty", "", {}, Code(ExitCode::BadSheet), "is unchanged"},
        {"tab inside a CSV cell",
         "LocationName,Modificatior\nA\tB,1\n",
         {"--format", "csv"},
         Code(ExitCode::BadSheet),
         ":2: a cell holds the TSV separator"},
    };
    for (const Case& c : cases) {
        // Drops the tables loaded by the case before; UseLocations then restores the file, so each
        // case starts from LOCATIONS.
        ResetTables();
        UseLocations(LOCATIONS);
        std::vector<std::string> args{"import", WriteSheet("new.tsv", c.Sheet).string(), "--table",
                                      "locations"};
        args.insert(args.end(), c.Extra.begin(), c.Extra.end());
        const Outcome outcome = Run(args);
        EXPECT_EQ(outcome.Code, c.Code) << c.What << "\n" << outcome.Out;
        EXPECT_NE(outcome.Err.find(c.Err), std::string::npos) << c.What << "\n" << outcome.Err;
        // A refused import must leave the table byte for byte as it was, not emptied or half
        // written.
        EXPECT_EQ(ReadFile(Root() / "resources" / "balance" / "LocationsBalanceConfig.tsv"), LOCATIONS)
            << c.What;
    }
    // With --force the duplicate refused above is written as it stands, both rows included, and
    // the exit code is 0.
    const Outcome forced =
        Run({"import", WriteSheet("dup.tsv", "LocationName\tModificatior\nA\t1\nA\t2\n").string(), "--table",
             "locations", "--force"});
    EXPECT_EQ(forced.Code, 0) << forced.Err;
    EXPECT_EQ(ReadFile(Root() / "resources" / "balance" / "LocationsBalanceConfig.tsv"),
              "LocationName\tModificatior\nA\t1\nA\t2\n");
}

// Cells the game would turn into an infinite price or reward within the tables' levels.
TEST_F(SheetsTool, CheckAndImportRefuseAmountsThatReachInfinity) {
    // A valid pair of tables. A case replaces one and keeps the other, since a price depends on
    // both: the third game sheet fails only through Speedway's factor of 3000.
    const std::string game = "RewardDelta\t1\nCarBaseCost\t4\nCarCoefficient\t2.1\nMaxCarLevels\t20\n";
    const std::string locations =
        "LocationName\tModificatior\tOpeningLevel\nDunes\t1\t1\nSpeedway\t3000\t70\n";
    struct Case {
        const char* Table;
        std::string Sheet;
        const char* Error;
    };
    // The cells are ordinary finite numbers: 3e38 is still below the float limit of about 3.4e38.
    // It is the price worked out from them that overflows, and the message names the line of the
    // cell held responsible.
    const Case cases[] = {
        {"game", "RewardDelta\t1\nCarBaseCost\t3e38\nCarCoefficient\t2.1\n",
         "GameBalanceConfig.tsv:2: error: CarBaseCost: the Cars price at level 20 is infinite"},
        {"game", "RewardDelta\t1\nCarBaseCost\t4\nCarCoefficient\t40\n",
         "GameBalanceConfig.tsv:3: error: CarCoefficient: the Cars price at level 20 is infinite"},
        {"game", "RewardDelta\t1\nCarBaseCost\t1e35\n",
         "GameBalanceConfig.tsv:2: error: CarBaseCost: the Cars price at level 20 on Speedway is infinite"},
        {"locations", "LocationName\tModificatior\tOpeningLevel\nDunes\t1e38\t1\n",
         "LocationsBalanceConfig.tsv:2: error: Modificatior: the Cars price at level 1 on Dunes is infinite"},
    };
    for (const Case& c : cases) {
        ResetTables();
        UseOwnResources();
        _ownResources = true;
        WriteTable("GameBalanceConfig", game);
        WriteTable("LocationsBalanceConfig", locations);
        const std::string name =
            std::string(c.Table) == "game" ? "GameBalanceConfig" : "LocationsBalanceConfig";
        const std::filesystem::path shipped = Root() / "resources" / "balance" / (name + ".tsv");
        const Outcome imported = Run({"import", WriteSheet("new.tsv", c.Sheet).string(), "--table", c.Table});
        EXPECT_EQ(imported.Code, Code(ExitCode::BadSheet)) << c.Error << "\n" << imported.Out;
        // Import names the file it reads and check names the table's own file, so the expected
        // text is cut behind the file name. For GameBalanceConfig that drops 17 + 4 characters,
        // ".tsv" included, and leaves ":2: error: ..." to follow "new.tsv".
        EXPECT_NE(imported.Out.find(std::string("new.tsv") + std::string(c.Error).substr(name.size() + 4)),
                  std::string::npos)
            << c.Error << "\n"
            << imported.Out;
        EXPECT_EQ(ReadFile(shipped), c.Table == std::string("game") ? game : locations);

        // The second half puts the same sheet straight into the resources, past the import, so
        // check has to find the fault by itself.
        ResetTables();
        WriteTable(name, c.Sheet);
        const Outcome checked = Run({"check", c.Table});
        EXPECT_EQ(checked.Code, Code(ExitCode::BadSheet)) << c.Error << "\n" << checked.Out;
        EXPECT_NE(checked.Out.find(c.Error), std::string::npos) << c.Error << "\n" << checked.Out;
    }
}

TEST_F(SheetsTool, RefreshReportsEveryOutcomeAndKeepsTheCacheOnFailure) {
    engine::Network::SetReachability(std::make_shared<FixedReachability>(true));
    const std::string exported =
        "LocationName\tModificatior\tOpeningLevel\r\nA\t2\t5\r\nB\t3\t9\r\nC\t4\t12\r\n";
    // One path serves the sheet and any other answers 500, so the server error case only needs
    // another path. The plain and the secure server share this handler.
    const auto handler = [&exported](const std::string& path) {
        return path == "/sheet" ? HttpReply{200, exported, false, false}
                                : HttpReply{500, "broken", false, false};
    };
    LocalHttpServer plain(handler);
    const support::TlsIdentity identity = support::TlsIdentity::SelfSigned();
    LocalHttpServer secure(handler, identity);
    // A self-signed certificate has no issuer that the machine already trusts, so the secure
    // address fails with Tls. The same address succeeds once this file is passed as --ca-file.
    const std::filesystem::path caFile = WriteSheet("ca.pem", identity.CertificatePem);
    struct Case {
        const char* What;
        std::string Url;
        std::vector<std::string> Extra;
        bool IsOnline;
        int Code;
        std::string Message;
    };
    // The first case has a working address, so only the offline answer can stop it. The others are
    // online and fail one stage apart: no connection, an error status, the TLS handshake, or no
    // address to start from.
    const Case cases[] = {
        {"no internet", plain.Url("/sheet"), {}, false, Code(ExitCode::Unreachable), "No internet!"},
        {"unreachable address",
         "http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort()) + "/sheet",
         {},
         true,
         Code(ExitCode::Unreachable),
         "refresh failed:"},
        {"server error", plain.Url("/missing"), {}, true, Code(ExitCode::ServerError), "500"},
        {"untrusted certificate", secure.Url("/sheet"), {}, true, Code(ExitCode::Tls), "refresh failed:"},
        {"no address", "", {}, true, Code(ExitCode::DownloadFailed), "the download could not start"},
        {"trusted certificate",
         secure.Url("/sheet"),
         {"--ca-file", caFile.string()},
         true,
         0,
         "downloaded " + std::to_string(exported.size()) + " bytes into "},
        {"plain http", plain.Url("/sheet"), {"--timeout", "10"}, true, 0, "a header and 3 rows: 3 records"},
    };
    for (const Case& c : cases) {
        ResetTables();
        // The case's address is stored in the table, so refresh finds it there without --url.
        UseLocations(LOCATIONS, c.Url);
        engine::Network::SetReachability(std::make_shared<FixedReachability>(c.IsOnline));
        const std::filesystem::path cache = DataPath() / "LocationsBalanceConfig.tsv";
        // Stands for an earlier download, so a failed refresh that emptied or removed the cache
        // would be noticed.
        WriteFile(cache, "previous cache");
        std::vector<std::string> args{"refresh", "locations"};
        args.insert(args.end(), c.Extra.begin(), c.Extra.end());
        const Outcome outcome = Run(args);
        EXPECT_EQ(outcome.Code, c.Code) << c.What << "\n" << outcome.Out << outcome.Err;
        EXPECT_NE((outcome.Out + outcome.Err).find(c.Message), std::string::npos)
            << c.What << "\n"
            << outcome.Out << outcome.Err;
        // Only a run that ends with 0 may replace the cache; after any other code the old text
        // must still be there. The resources folder keeps its table in both cases, since refresh
        // writes to the data directory.
        EXPECT_EQ(ReadFile(cache), c.Code == 0 ? exported : "previous cache") << c.What;
        EXPECT_EQ(ReadFile(Root() / "resources" / "balance" / "LocationsBalanceConfig.tsv"), LOCATIONS)
            << c.What;
    }
    EXPECT_EQ(engine::Network::Downloader().Settings().CaFile, "") << "the tool's settings do not outlive it";
}

}  // namespace
}  // namespace app::sheets
