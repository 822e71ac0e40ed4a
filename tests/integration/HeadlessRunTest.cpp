/*
 * Starts the game executable through the shell and judges it from outside, by its JSON report,
 * exit code and printed text. Run is for runs that must succeed and returns the parsed report;
 * Execute is for calls whose exit code and output are themselves the result. Files go below one
 * temporary directory that is emptied before and after each test, so a run continues an earlier
 * one just when both name the same data directory within one test. The commands start ./zorvane,
 * so the working directory must be the one that holds the executable.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// The real executable, as a player or a balance run starts it.
class HeadlessRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's files.
        _dir = fs::temp_directory_path() / ("zrv-headless-" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    // Runs the game with `options` on the data directory `data` (runs with the same one share a save).
    nlohmann::json Run(const std::string& minutes, const std::string& name,
                       const std::string& options = "--ads complete", const std::string& data = "data") {
        // Give each run in a test its own name: a run that writes no report then cannot be
        // mistaken for an earlier one whose file is still there.
        const fs::path report = _dir / (name + ".json");
        const std::string command = "./zorvane --headless --quiet --minutes " + minutes + " " + options +
                                    " --data-dir '" + (_dir / data).string() + "' --report '" +
                                    report.string() + "'";
        // std::system returns a wait status, not the exit code: on Linux exit code 2 arrives as
        // 512, hence the WIFEXITED and WEXITSTATUS pair.
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        std::ifstream in(report);
        // With exceptions off, a missing or broken report gives a discarded value instead of a
        // throw. Callers must check is_discarded() before they read a field.
        return nlohmann::json::parse(in, nullptr, false);
    }

    // Runs the executable with `arguments`; its exit code, stdout and stderr.
    struct Outcome {
        int ExitCode = -1;
        std::string Out;
        std::string Errors;
    };
    Outcome Execute(const std::string& arguments) {
        // Both files are overwritten by the next call, so their text is copied into the Outcome
        // before returning.
        const fs::path out = _dir / "out.txt";
        const fs::path errors = _dir / "errors.txt";
        const std::string command =
            "./zorvane " + arguments + " >'" + out.string() + "' 2>'" + errors.string() + "'";
        const int status = std::system(command.c_str());
        Outcome outcome;
        // -1 lies outside the range of real exit codes, 0 to 255, so it cannot pass for one.
        outcome.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.Out = ReadFile(out);
        outcome.Errors = ReadFile(errors);
        return outcome;
    }
    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path);
        // A file that cannot be opened reads as an empty string.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string DataOption(const std::string& data) const {
        return "--data-dir '" + (_dir / data).string() + "'";
    }

    fs::path _dir;
};

TEST_F(HeadlessRunTest, CarsEarnOnTheTrackAndASecondRunContinuesFromTheSave) {
    const nlohmann::json first = Run("1", "first");
    ASSERT_FALSE(first.is_discarded());
    EXPECT_EQ(first["scene"], "Main");
    // 60 frames per game second: 1 minute x 60 x 60 = 3600.
    EXPECT_EQ(first["frames"], 3600);
    ASSERT_TRUE(first.contains("money"));
    EXPECT_FALSE(first["location"].get<std::string>().empty());
    EXPECT_GE(first["vehicles"].get<int>(), 1);
    ASSERT_TRUE(first.contains("upgrades"));
    EXPECT_TRUE(fs::exists(_dir / "data" / "saves" / "game.save"));
    // One point per game minute.
    ASSERT_EQ(first["timeline"].size(), 1u);
    EXPECT_EQ(first["timeline"][0]["minute"], 1);
    EXPECT_EQ(first["timeline"][0]["level"], first["level"]);
    EXPECT_EQ(first["opened_locations"], 1);
    EXPECT_EQ(first["offline_payouts"], 0);  // a first start has no time away

    // The default data directory again, so this run starts from the first one's save. It lasts
    // only 0.05 x 60 = 3 game seconds, and level and upgrades are expected to be unchanged after
    // it.
    const nlohmann::json second = Run("0.05", "second");
    ASSERT_FALSE(second.is_discarded());
    EXPECT_EQ(second["location"], first["location"]);
    EXPECT_EQ(second["level"], first["level"]);
    EXPECT_EQ(second["upgrades"], first["upgrades"]);
    // The money of the first run is kept (and may have grown by the offline payout and new laps).
    EXPECT_GE(std::stoll(second["money"].get<std::string>()), std::stoll(first["money"].get<std::string>()));
}

TEST_F(HeadlessRunTest, AnAutoplayedRunLevelsUpAndBuysUpgradesAndNeverGetsAVideoWhenNoneIsAvailable) {
    struct Case {
        const char* Ads;
        bool ExpectVideos;
    };
    for (const Case& c : {Case{"complete", true}, Case{"unavailable", false}}) {
        SCOPED_TRACE(c.Ads);
        // A data directory for each case; on a shared one the second case would start with the
        // levels and cars of the first.
        const nlohmann::json report =
            Run("5", std::string("autoplay-") + c.Ads, std::string("--autoplay --ads ") + c.Ads,
                std::string("data-") + c.Ads);
        ASSERT_FALSE(report.is_discarded());
        EXPECT_GT(report["level"].get<int>(), 1);
        EXPECT_GT(report["autoplay"]["upgrades"].get<int>(), 0);
        EXPECT_GT(report["vehicles"].get<int>(), 1);
        // Compares two truth values: "complete" needs at least one accepted video, "unavailable"
        // must have none.
        EXPECT_EQ(report["autoplay"]["videos_accepted"].get<int>() > 0, c.ExpectVideos);
    }
}

TEST_F(HeadlessRunTest, ADesignerPicksTheStartTrackAndItsCarsLevel) {
    const nlohmann::json report = Run("0.2", "quarry", "--location Quarry --cars-level 5", "data-quarry");
    ASSERT_FALSE(report.is_discarded());
    EXPECT_EQ(report["location"], "Quarry");
    EXPECT_EQ(report["upgrades"]["cars"], 5);

    // Not through Run, which expects exit code 0: an unknown track must end the game with 2.
    const std::string unknown = "./zorvane --headless --quiet --location Nowhere --data-dir '" +
                                (_dir / "data-unknown").string() + "' 2>/dev/null";
    const int status = std::system(unknown.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}

TEST_F(HeadlessRunTest, ATripToTheBackgroundIsPaidAsOnAPhoneAndSchedulesOneReminder) {
    struct Case {
        const char* Name;
        const char* PauseFor;  // the offline delay is two minutes
        int WelcomeBackWindows;
    };
    // 600 seconds is beyond the two-minute delay and opens the window; 30 seconds is below it and
    // is paid without one. Both count as one offline payout.
    for (const Case& c : {Case{"away", "600", 1}, Case{"short", "30", 0}}) {
        SCOPED_TRACE(c.Name);
        const std::string data = std::string("data-") + c.Name;
        // The pause comes halfway: 0.15 of 0.3 minutes is 9 of 18 game seconds.
        const nlohmann::json report =
            Run("0.3", c.Name, std::string("--ads complete --pause-at 0.15 --pause-for ") + c.PauseFor, data);
        ASSERT_FALSE(report.is_discarded());
        EXPECT_EQ(report["pause"]["happened"], true);
        EXPECT_EQ(report["offline_payouts"], 1);
        EXPECT_EQ(report["welcome_back_windows"], c.WelcomeBackWindows);
        // Without the autoplay the window gets its default answer: closed, the base sum paid.
        EXPECT_EQ(report["pause"]["welcome_back_window_closed"], c.WelcomeBackWindows == 1);
        // The report holds money as text, so it is converted before it is compared as a number.
        EXPECT_GT(std::stoll(report["offline_income"].get<std::string>()), 0);
        EXPECT_EQ(report["notifications_scheduled"], 1);
        // 0.3 x 60 x 60 = 1080. If the 600 seconds away were played, 36000 more frames would be
        // counted.
        EXPECT_EQ(report["frames"], 1080);  // the time away is no game time

        // A new process lists the reminder, so it must have been kept in the data directory after
        // the run ended.
        const Outcome listed = Execute("--notifications " + DataOption(data));
        EXPECT_EQ(listed.ExitCode, 0);
        // Either of the two texts is accepted.
        const bool isReminder =
            listed.Out.find("Your race riders have collected a reward for you!") != std::string::npos ||
            listed.Out.find("The prize fund for the race is waiting for you, hurry up!") != std::string::npos;
        EXPECT_TRUE(isReminder) << listed.Out;
        // One line is printed for the reminder, so a second one would raise the count to 2.
        EXPECT_EQ(std::count(listed.Out.begin(), listed.Out.end(), '\n'), 1) << listed.Out;
    }

    // A data directory without any run is no error: exit code 0 and a message.
    const Outcome none = Execute("--notifications " + DataOption("data-never-run"));
    EXPECT_EQ(none.ExitCode, 0);
    EXPECT_NE(none.Out.find("No notifications scheduled"), std::string::npos) << none.Out;
}

TEST_F(HeadlessRunTest, BadPauseOptionsStopTheRunWithAMessageAndExitCodeTwo) {
    // In order: a negative start, a negative length, a start after the end of the run (minute 1 of
    // 0.5), and each option without the other.
    for (const char* options :
         {"--minutes 1 --pause-at -1 --pause-for 5", "--minutes 1 --pause-at 0.5 --pause-for -5",
          "--minutes 0.5 --pause-at 1 --pause-for 5", "--minutes 1 --pause-at 0.5",
          "--minutes 1 --pause-for 5"}) {
        SCOPED_TRACE(options);
        const Outcome outcome =
            Execute(std::string("--headless --quiet ") + options + " " + DataOption("data-bad"));
        EXPECT_EQ(outcome.ExitCode, 2);
        // The shared prefix is enough, since the message may name either option.
        EXPECT_NE(outcome.Errors.find("--pause-"), std::string::npos) << outcome.Errors;
    }
    // All five runs use this directory, so one check at the end shows that none of them got as far
    // as saving.
    EXPECT_FALSE(fs::exists(_dir / "data-bad" / "saves"));
}

}  // namespace
