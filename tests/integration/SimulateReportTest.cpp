/*
 * Runs the sheet tool as a child process through the shell and judges it by its exit status, its
 * captured output and the files it leaves behind. Each test writes an edited locations sheet into
 * its own temporary directory, points the tool at it and sends the page and the output there too.
 * The first test follows a good sheet through to the page and the kept runs, the second a bad
 * sheet to its refusal. The tool is named by a relative path, so the tests must run from the
 * directory that holds it.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "support/TempDirectory.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing page shows up as a failed
// text search.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The designer's command end to end: the sheet tool plays the real game in both ad modes, for the shipped
// sheets and an edited one, and writes the page.
TEST(SimulateReportTest, TheSheetToolPlaysTheGameAndWritesTheProgressionPage) {
    support::TempDirectory dir;
    fs::create_directories(dir / "edited");
    // Every track opens at level 1 in the edited sheets.
    std::ofstream(dir / "edited" / "LocationsBalanceConfig.tsv")
        << "LocationName\tModificatior\tOpeningLevel\nDunes\t1\t1\nSuburbs\t8\t1\nQuarry\t60\t1\nHarbour\t400"
           "\t1\n"
           "Speedway\t3000\t1\n";
    const fs::path page = dir / "report.html";
    // Two sheet sets, shipped and edited, times two ad modes make the 4 games expected below, and
    // 0.03 hours is the 1.8 minutes. Error output joins out.txt so that a failed run can explain
    // itself.
    const std::string command = "./zorvane-sheets simulate --hours 0.03 --seed 3 --jobs 2 --sheets '" +
                                (dir / "edited").string() + "' --keep '" + (dir / "runs").string() +
                                "' --out '" + page.string() + "' >'" + (dir / "out.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, so the exit code means something only once a normal exit
    // is established.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir / "out.txt");

    const std::string out = ReadFile(dir / "out.txt");
    EXPECT_NE(out.find("Playing 4 games of 1.8 min of game time, 2 at a time"), std::string::npos) << out;
    const std::string html = ReadFile(page);
    for (const char* text :
         {"<svg", "With videos", "Without videos", "edited", "shipped", "Pacing targets"}) {
        EXPECT_NE(html.find(text), std::string::npos) << text;
    }
    // The kept runs: each played the sheets of its set.
    size_t runs = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir / "runs")) {
        if (entry.path().filename().string().starts_with("run-")) {
            ++runs;
            std::ifstream in(entry.path() / "progression.json");
            // With exceptions off, broken or missing JSON gives a discarded value, which the
            // is_object check reports along with the run's path.
            const nlohmann::json progression = nlohmann::json::parse(in, nullptr, false);
            ASSERT_TRUE(progression.is_object()) << entry.path();
            // 0.03 h * 3600 = 108 s of game time.
            EXPECT_NEAR(progression["game_seconds"].get<double>(), 108.0, 0.1);
        }
    }
    EXPECT_EQ(runs, 4u);
    EXPECT_EQ(ReadFile(dir / "runs" / "sheets-1" / "LocationsBalanceConfig.tsv"),
              ReadFile(dir / "edited" / "LocationsBalanceConfig.tsv"));
}

TEST(SimulateReportTest, AnEditedSheetWithErrorsIsRefusedBeforeAnyGame) {
    support::TempDirectory dir;
    fs::create_directories(dir / "edited");
    // The temporary stream closes at the end of this statement, so the sheet is on disk before the
    // tool starts.
    std::ofstream(dir / "edited" / "LocationsBalanceConfig.tsv") << "LocationName\tModificatior\nDunes\tx\n";
    const std::string command = "./zorvane-sheets simulate --hours 0.01 --sheets '" +
                                (dir / "edited").string() + "' --out '" + (dir / "report.html").string() +
                                "' >'" + (dir / "out.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << ReadFile(dir / "out.txt");
    EXPECT_NE(ReadFile(dir / "out.txt").find("Modificatior: 'x' is not a number"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "report.html"));
}

}  // namespace
