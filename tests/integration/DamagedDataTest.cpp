// The real executable started on a data directory a crash, a disk or a user has damaged: it starts, keeps
// what reads, sets the rest aside, and never crashes, hangs or writes over what it could not read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Unprivileged.h"
#include "world/track/LocationTemplate.h"
#include "world/track/TrackLoader.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Vehicles(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += (i == 0 ? "" : ",");
        text += R"({"NextWaypointIndex":1,"IsOnStartingPath":true,"PositionX":0.0,"PositionY":1.0,)"
                R"("PositionZ":0.0,"RotationY":0.0})";
    }
    return text;
}

class DamagedDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() / ("zrv-damaged-" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        _firstTrack = zrv::TrackLoader::LoadAll().front().LocationName;
    }
    void TearDown() override { fs::remove_all(_dir); }

    fs::path Data(const std::string& name) const { return _dir / name; }
    fs::path SaveOf(const std::string& name) const { return Data(name) / "saves" / "game.save"; }

    // A data directory `name` whose save is made by `make`.
    void MakeSave(const std::string& name, const std::function<void(const fs::path&)>& make) const {
        fs::create_directories(SaveOf(name).parent_path());
        make(SaveOf(name));
    }
    void WriteSave(const std::string& name, const std::string& text) const {
        MakeSave(name, [&](const fs::path& file) { std::ofstream(file) << text; });
    }

    struct Run {
        int ExitCode = -1;
        nlohmann::json Report;
        std::string Errors;
    };
    // One short headless run on data directory `name` (its log in Errors); a run that hangs is ended after
    // a minute.
    Run Start(const std::string& name, const std::string& extra = "") const {
        const fs::path report = _dir / (name + ".json");
        const fs::path errors = _dir / (name + ".errors");
        const std::string command = "timeout 60 ./zorvane --headless --minutes 0.5 --ads complete " + extra +
                                    " --data-dir '" + Data(name).string() + "' --report '" + report.string() +
                                    "' 2>'" + errors.string() + "'";
        const int status = std::system(command.c_str());
        Run run;
        run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.Report = nlohmann::json::parse(ReadFile(report), nullptr, false);
        run.Errors = ReadFile(errors);
        return run;
    }

    // The files set aside in the data directory's save folder.
    int KeptAside(const std::string& name) const {
        int count = 0;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(SaveOf(name).parent_path(), ec)) {
            count += entry.path().filename().string().starts_with("game.save.corrupt-") ? 1 : 0;
        }
        return count;
    }

    fs::path _dir;
    std::string _firstTrack;
};

TEST_F(DamagedDataTest, EveryDamagedSaveStartsTheGameAndIsKeptAside) {
    struct Case {
        const char* Name;
        std::function<void(const fs::path&)> Make;
        // What the run's report shows of the save: its money and the first track's cars level (0: a new
        // game, so no check of the level).
        const char* Money;
        int CarsLevel;
        // Whether the file is kept aside (renamed when unreadable, copied when mended), and what the error
        // line says.
        bool IsKeptAside;
        const char* Error;
    };
    const std::string track = _firstTrack;
    const auto text = [](std::string save) {
        return [save](const fs::path& file) { std::ofstream(file) << save; };
    };
    const Case cases[] = {
        // pow(-1, 2.1) is NaN: the price of the cars upgrade had no amount and the HUD threw.
        {"negative-level",
         text(R"({"Money":"50","Level":3,"Maps":[{"MapName":")" + track +
              R"(","CarsLevel":-1}],"LastOpenedLocation":")" + track + R"("})"),
         "50", 1, true, "Game save: "},
        // Printing the value for the error message overflowed the stack.
        {"nested-deep",
         text(R"({"Money":"50","Future":)" + std::string(100000, '[') + std::string(100000, ']') + "}"), "0",
         0, true, "nested deeper than 64 levels"},
        {"fifo", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, "0", 0, true,
         "is not a regular file"},
        {"device", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }, "0", 0, true,
         "is not a regular file"},
        // One field of the wrong type lost the whole game; a second "Maps" wiped every track.
        {"wrong-types",
         text(R"({"Money":5000,"Level":7.0,"Maps":[{"MapName":")" + track +
              R"(","CarsLevel":4,"Vehicles":null}],"Maps":[]})"),
         "5000", 4, true, "\"Maps\" comes again; the first is kept"},
        // A name no track bears left the game without a track, for good.
        {"unknown-location", text(R"({"Money":"70","LastOpenedLocation":"Atlantis"})"), "70", 0, false,
         "\"Atlantis\", is not a track; starting on the first"},
        // 5,000 cars restored at one spot took minutes and gigabytes.
        {"crowded",
         text(R"({"Money":"80","Maps":[{"MapName":")" + track + R"(","CarsLevel":2,"Vehicles":[)" +
              Vehicles(5000) + "]}]}"),
         "80", 2, true, "more than a track shows (22)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MakeSave(c.Name, c.Make);
        const auto started = std::chrono::steady_clock::now();
        const Run run = Start(c.Name);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
        ASSERT_EQ(run.ExitCode, 0) << run.Errors;
        ASSERT_FALSE(run.Report.is_discarded());
        EXPECT_EQ(run.Report["scene"], "Main");
        EXPECT_EQ(run.Report["location"], track);
        EXPECT_GE(std::stoll(run.Report["money"].get<std::string>()), std::stoll(c.Money));
        if (c.CarsLevel > 0) {
            EXPECT_EQ(run.Report["upgrades"]["cars"], c.CarsLevel);
        }
        EXPECT_LE(run.Report["vehicles"].get<int>(), 22);
        EXPECT_EQ(KeptAside(c.Name), c.IsKeptAside ? 1 : 0);
        EXPECT_NE(run.Errors.find(c.Error), std::string::npos) << run.Errors;
    }
}

TEST_F(DamagedDataTest, AnUnreadableSaveStopsTheStartAndIsNotWrittenOver) {
    const std::string save = R"({"Money":"123","Level":9})";
    WriteSave("locked", save);
    fs::permissions(SaveOf("locked"), fs::perms::none);
    for (const fs::path& dir : {_dir, Data("locked"), SaveOf("locked").parent_path()}) {
        fs::permissions(dir, fs::perms::all);  // only the file's own mode keeps it from the game
    }
    const std::string data = Data("locked").string();
    const int exitCode = support::RunUnprivileged([&] {
        ::execl("./zorvane", "zorvane", "--headless", "--quiet", "--minutes", "0.2", "--data-dir",
                data.c_str(), static_cast<char*>(nullptr));
        return 127;
    });
    EXPECT_EQ(exitCode, 6);
    EXPECT_EQ(ReadFile(SaveOf("locked")), save);
    EXPECT_EQ(KeptAside("locked"), 0);
    EXPECT_FALSE(fs::exists(SaveOf("locked").string() + ".1"));
}

TEST_F(DamagedDataTest, AStoredMomentCenturiesOffPaysTheCappedOfflineIncome) {
    WriteSave("offline", R"({"Money":"0","Level":2,"Maps":[{"MapName":")" + _firstTrack +
                             R"("}],"OfflineModeStartTime":1,"LastOpenedLocation":")" + _firstTrack +
                             R"("})");
    const Run run = Start("offline", "--autoplay");
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_EQ(run.Report["offline_payouts"], 1);
    EXPECT_GT(std::stoll(run.Report["offline_income"].get<std::string>()), 0);
}

TEST_F(DamagedDataTest, TheNotificationListNeverHangsOrCrashes) {
    fs::create_directories(Data("fifo"));
    ASSERT_EQ(::mkfifo((Data("fifo") / "notifications.jsonl").c_str(), 0644), 0);
    const std::string fifo =
        "timeout 60 ./zorvane --notifications --data-dir '" + Data("fifo").string() + "' >/dev/null 2>&1";
    int status = std::system(fifo.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);

    fs::create_directories(Data("deep"));
    std::ofstream(Data("deep") / "notifications.jsonl")
        << R"({"body":)" << std::string(100000, '[') << std::string(100000, ']') << "}\n";
    const std::string deep =
        "timeout 60 ./zorvane --notifications --data-dir '" + Data("deep").string() + "' >/dev/null 2>&1";
    status = std::system(deep.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
