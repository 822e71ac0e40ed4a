/*
 * Plays three-minute autoplay runs of the game executable and reads back two JSON files for each,
 * the usual report and the progression record. One test holds the two against each other and
 * against a run without the recorder; the other changes the prices in a balance sheet and expects
 * fewer upgrades. The comparisons rest on the fixed seed and on a new data directory for each run,
 * so that no run starts from another's save. The balance sheet and the executable are found by
 * relative paths, so the working directory matters.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/TempDirectory.h"

namespace {

namespace fs = std::filesystem;

// The real executable with --progression, as the sheet tool's simulate command runs it.
class ProgressionRunTest : public ::testing::Test {
  protected:
    struct Run {
        nlohmann::json Report;
        nlohmann::json Progression;
    };

    // `name` picks the data directory as well as both output files, so it must be new for each
    // call in a test; a repeated name would continue the earlier save. `extra` goes into the shell
    // command as it is, so paths in it need their own quotes.
    Run Play(const std::string& name, const std::string& extra) {
        const fs::path report = _dir / (name + ".json");
        const fs::path progression = _dir / (name + "-progression.json");
        const std::string command =
            "./zorvane --headless --quiet --autoplay --minutes 3 --ads complete --seed 5 " + extra +
            " --data-dir '" + (_dir / (name + "-data")).string() + "' --report '" + report.string() +
            "' --progression '" + progression.string() + "'";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        Run run;
        run.Report = Read(report);
        run.Progression = Read(progression);
        return run;
    }
    static nlohmann::json Read(const fs::path& path) {
        std::ifstream in(path);
        return nlohmann::json::parse(in, nullptr, false);
    }

    support::TempDirectory _dir;
};

TEST_F(ProgressionRunTest, TheProgressionAgreesWithTheReportAndChangesNoFigure) {
    Run recorded = Play("recorded", "");
    // The same run without the recorder: every figure of the report is the same.
    {
        // Written out because Play always passes --progression. The other options must stay the
        // same as in Play, or the reports differ for another reason.
        const std::string command =
            "./zorvane --headless --quiet --autoplay --minutes 3 --ads complete --seed 5 --data-dir '" +
            (_dir / "plain-data").string() + "' --report '" + (_dir / "none.json").string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    nlohmann::json without = Read(_dir / "none.json");
    ASSERT_FALSE(without.is_discarded());
    ASSERT_FALSE(recorded.Report.is_discarded());
    // This field is left out of the comparison. It has to go from both sides, since a key present
    // in just one makes the objects unequal.
    without.erase("wall_seconds");
    recorded.Report.erase("wall_seconds");
    EXPECT_EQ(recorded.Report, without);

    const nlohmann::json& p = recorded.Progression;
    ASSERT_FALSE(p.is_discarded());
    EXPECT_EQ(p["level"], recorded.Report["level"]);
    EXPECT_EQ(p["money"], recorded.Report["money"]);
    EXPECT_EQ(p["upgrades"], recorded.Report["upgrades_bought"]);
    // The progression lists each level-up and booster, while the report holds a number, so the
    // list's size is compared.
    EXPECT_EQ(p["level_ups"].size(), recorded.Report["level_ups"].get<size_t>());
    EXPECT_EQ(p["boosters"].size(), recorded.Report["boosters_granted"].get<size_t>());
    EXPECT_EQ(p["tracks"], recorded.Report["opened_locations"]);
    ASSERT_FALSE(p["track_openings"].empty());
    EXPECT_LT(p["track_openings"][0]["seconds"].get<double>(), 1.0) << "the first track opens at the start";
    // Asserted first, because reading a null as a double would throw.
    ASSERT_TRUE(p["first_upgrade_seconds"].is_number());
    EXPECT_LE(p["first_upgrade_seconds"].get<double>(), 30.0);

    // Samples come in time order, denser at the start; every listed stretch lies inside the run and none
    // is longer than the longest.
    double last = -1.0;
    for (const nlohmann::json& sample : p["samples"]) {
        EXPECT_GT(sample["seconds"].get<double>(), last);
        last = sample["seconds"].get<double>();
    }
    // One sample a second would make 3 x 60 = 180. The count must stay below that, yet above one
    // for every three seconds.
    EXPECT_GT(p["samples"].size(), 60u);
    EXPECT_LT(p["samples"].size(), 3u * 60u);
    const double longest =
        p["longest_unaffordable"]["to"].get<double>() - p["longest_unaffordable"]["from"].get<double>();
    EXPECT_GT(longest, 0.0);
    for (const nlohmann::json& stretch : p["nothing_affordable"]) {
        const double from = stretch["from"].get<double>();
        const double to = stretch["to"].get<double>();
        EXPECT_LT(from, to);
        EXPECT_GE(from, 0.0);
        // The run's length: 3 minutes x 60 seconds.
        EXPECT_LE(to, 180.0);
        // The 0.01 seconds leave room for rounding in the subtracted times.
        EXPECT_LE(to - from, longest + 0.01);
        EXPECT_TRUE(stretch["maxed"].is_boolean());
    }
}

TEST_F(ProgressionRunTest, ADesignersSheetMovesTheCurve) {
    // Every upgrade twice the price.
    std::ifstream shipped("resources/balance/GameBalanceConfig.tsv");
    // The sheet is copied line by line. A row whose name ends in BaseCost gets a new value, so a
    // cost of 50 is written as 100.000000; other rows pass unchanged.
    std::ostringstream doubled;
    std::string line;
    while (std::getline(shipped, line)) {
        std::istringstream cells(line);
        std::string name;
        std::string value;
        std::getline(cells, name, '\t');
        std::getline(cells, value, '\t');
        if (name.ends_with("BaseCost")) {
            line = name + "\t" + std::to_string(std::stod(value) * 2.0);
        }
        doubled << line << "\n";
    }
    fs::create_directories(_dir / "sheets");
    // The stream is a temporary, closed at the end of this statement, so the sheet is complete on
    // disk before the game starts.
    std::ofstream(_dir / "sheets" / "GameBalanceConfig.tsv") << doubled.str();

    // Same seed and length for both runs, so the sheet is the only difference in their settings.
    const Run shippedRun = Play("shipped", "");
    const Run doubledRun = Play("doubled", "--sheets '" + (_dir / "sheets").string() + "'");
    EXPECT_EQ(doubledRun.Progression["sheets"], (_dir / "sheets").string());
    EXPECT_LT(doubledRun.Report["upgrades_bought"].get<int>(),
              shippedRun.Report["upgrades_bought"].get<int>());
}

}  // namespace
