// The real executable where things go wrong around it: a second game on the data directory, a signal,
// a data directory or disk that cannot be written, a balance sheet that overflows. Each is said, with an
// exit code of its own, and nothing is lost silently.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

constexpr int DATA_DIRECTORY_IN_USE = 3;
constexpr int DATA_DIRECTORY_UNUSABLE = 4;
constexpr int SAVE_FAILED = 5;
constexpr int INTERRUPTED = 130;

class LoudFailureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() / ("zrv-loud-" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    struct Outcome {
        int ExitCode = -1;
        std::string Errors;
    };
    // Runs `program` (the game beside the tests by default) through the shell after `prefix`; stdout is
    // dropped. Its errors go through a pipe, which no file size limit of the prefix applies to.
    Outcome Execute(const std::string& arguments, const std::string& prefix = "",
                    const std::string& program = "./zorvane") {
        const fs::path errors = _dir / "errors.txt";
        const std::string command = "(" + prefix + program + " " + arguments +
                                    " 2>&1 >/dev/null; echo \"exit code $?\") | cat >'" + errors.string() +
                                    "'";
        std::system(command.c_str());
        std::string text = ReadFile(errors);
        const size_t last = text.rfind("exit code ");
        if (last == std::string::npos) {
            return {-1, text};
        }
        const int code = std::stoi(text.substr(last + 10));
        text.erase(last);
        return {code, text};
    }
    // Starts a long run in the background; its process id.
    pid_t StartLongRun(const fs::path& data, const fs::path& report) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::execl("./zorvane", "zorvane", "--headless", "--quiet", "--minutes", "10000", "--data-dir",
                    data.c_str(), "--report", report.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Running once it has written its process id into the lock and saved for the first time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline &&
               (ReadFile(data / "instance.lock") != std::to_string(pid) + "\n" ||
                !fs::exists(data / "saves" / "game.save"))) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return pid;
    }
    static int WaitFor(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string Data(const std::string& name) const { return "--data-dir '" + (_dir / name).string() + "'"; }

    fs::path _dir;
};

TEST_F(LoudFailureTest, ASecondGameOnTheDataDirectorySaysWhichProcessHoldsItAndExits) {
    const pid_t first = StartLongRun(_dir / "data", _dir / "first.json");
    const Outcome second = Execute("--headless --quiet --minutes 1 " + Data("data"));
    EXPECT_EQ(second.ExitCode, DATA_DIRECTORY_IN_USE);
    EXPECT_NE(second.Errors.find("another game is running on the data directory " + (_dir / "data").string() +
                                 " (process " + std::to_string(first) + ")"),
              std::string::npos)
        << second.Errors;
    // The first one never noticed: it saves and reports as ever.
    ::kill(first, SIGTERM);
    EXPECT_EQ(WaitFor(first), INTERRUPTED);
    const nlohmann::json report = nlohmann::json::parse(ReadFile(_dir / "first.json"), nullptr, false);
    ASSERT_FALSE(report.is_discarded());
    EXPECT_FALSE(report.contains("saves_failed"));
}

TEST_F(LoudFailureTest, AnInterruptedRunSavesWritesItsReportAndExits130) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const fs::path data = _dir / ("data-" + std::to_string(signal));
        const fs::path reportFile = _dir / ("report-" + std::to_string(signal) + ".json");
        const pid_t run = StartLongRun(data, reportFile);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(run, signal);
        EXPECT_EQ(WaitFor(run), INTERRUPTED);
        const nlohmann::json report = nlohmann::json::parse(ReadFile(reportFile), nullptr, false);
        ASSERT_FALSE(report.is_discarded());
        EXPECT_EQ(report["interrupted"], true);
        EXPECT_LT(report["frames"].get<int>(), 10000 * 3600);
        EXPECT_NE(ReadFile(data / "saves" / "game.save").find("\"Level\""), std::string::npos);
    }
}

TEST_F(LoudFailureTest, ADataDirectoryOrDiskThatCannotBeWrittenIsReportedEvenWhenQuiet) {
    std::ofstream(_dir / "file") << "x";
    fs::create_directories(_dir / "saves-blocked");
    std::ofstream(_dir / "saves-blocked" / "saves") << "x";
    struct Case {
        const char* What;
        std::string Arguments;
        std::string Prefix;
        int ExitCode;
        const char* Error;
    };
    const Case cases[] = {
        {"a regular file", Data("file"), "", DATA_DIRECTORY_UNUSABLE, "cannot use the data directory"},
        {"a place in /proc", "--data-dir /proc/self/zorvane", "", DATA_DIRECTORY_UNUSABLE,
         "cannot use the data directory"},
        {"no room for the saves",
         Data("saves-blocked") + " --report '" + (_dir / "blocked.json").string() + "'", "", SAVE_FAILED,
         "[error] Game save failed: cannot create directory"},
        // ulimit -f: writes fail with EFBIG instead of the signal ending the game.
        {"a file size limit", Data("limited"), "ulimit -f 0; ", SAVE_FAILED, "File too large"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Execute("--headless --quiet --minutes 0.5 " + c.Arguments, c.Prefix);
        EXPECT_EQ(outcome.ExitCode, c.ExitCode) << c.What << "\n" << outcome.Errors;
        EXPECT_NE(outcome.Errors.find(c.Error), std::string::npos) << c.What << "\n" << outcome.Errors;
    }
    const nlohmann::json report = nlohmann::json::parse(ReadFile(_dir / "blocked.json"), nullptr, false);
    ASSERT_FALSE(report.is_discarded());
    EXPECT_GE(report["saves_failed"].get<int>(), 1);
}

// A copy of the game whose location sheet makes every cars price infinite: the game refuses the table
// with an error line and plays on, as if no track had a row.
TEST_F(LoudFailureTest, ABalanceSheetThatOverflowsNeverStopsTheGame) {
    const fs::path copy = _dir / "game";
    fs::create_directories(copy);
    fs::copy_file("./zorvane", copy / "zorvane");
    fs::copy("./resources", copy / "resources", fs::copy_options::recursive);
    std::ofstream(copy / "resources" / "balance" / "LocationsBalanceConfig.tsv", std::ios::trunc)
        << "LocationName\tModificatior\tOpeningLevel\nDunes\t1e38\t1\nSuburbs\t8\t10\n";
    const Outcome outcome = Execute("--headless --quiet --autoplay --minutes 1 " + Data("data") +
                                        " --report '" + (_dir / "r.json").string() + "'",
                                    "", (copy / "zorvane").string());
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Errors;
    EXPECT_NE(
        outcome.Errors.find("LocationsBalanceConfig: the sheet is refused and the table keeps its records: "
                            "the Cars price at level 20 on Dunes is infinite"),
        std::string::npos)
        << outcome.Errors;
    const nlohmann::json report = nlohmann::json::parse(ReadFile(_dir / "r.json"), nullptr, false);
    ASSERT_FALSE(report.is_discarded());
    EXPECT_EQ(report["scene"], "Main");
    EXPECT_GT(report["upgrades_bought"].get<int>(), 0);
}

}  // namespace
