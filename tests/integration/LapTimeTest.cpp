// Every shipped track is lapped by its own cars and driving logic at the pace the economy assumes: ten cars,
// no player, a few game minutes; the average lap (vehicle time over finish-line crossings) stays in a band
// around the offline income's ten seconds and the cars do not get stuck. The ten-minute figures are in
// docs/performance.md; this is the short form for CI.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

constexpr const char* MINUTES = "2.5";
constexpr int CARS = 10;
// Looser than the ten-minute band of 6 to 15 s: a short run has fewer laps to average over.
constexpr double FASTEST_LAP_SECONDS = 6.0;
constexpr double SLOWEST_LAP_SECONDS = 16.0;
constexpr double MOST_STUCK_SHARE = 0.10;

const std::vector<std::string> TRACKS = {"Dunes", "Suburbs", "Quarry", "Harbour", "Speedway"};

TEST(LapTimeTest, TenCarsLapEveryTrackInTheBandWithoutGettingStuck) {
    const fs::path dir = fs::temp_directory_path() / ("zrv-laptime-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The five runs side by side: each is one process on its own data directory.
    std::string command;
    for (const std::string& track : TRACKS) {
        command += "./zorvane --headless --quiet --minutes " + std::string(MINUTES) + " --location " + track +
                   " --cars-level " + std::to_string(CARS) + " --data-dir '" + (dir / track).string() +
                   "' --report '" + (dir / (track + ".json")).string() + "' & ";
    }
    command += "wait";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

    for (const std::string& track : TRACKS) {
        SCOPED_TRACE(track);
        std::ifstream in(dir / (track + ".json"));
        const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(report.is_discarded());
        ASSERT_EQ(report["tracks"].size(), 1u);
        const nlohmann::json& row = report["tracks"][0];
        EXPECT_EQ(row["name"], track);
        EXPECT_EQ(row["vehicles"], CARS);
        const auto laps = row["laps"].get<double>();
        const auto seconds = row["vehicle_seconds"].get<double>();
        ASSERT_GT(laps, 0.0);
        const double lap = seconds / laps;
        EXPECT_GE(lap, FASTEST_LAP_SECONDS);
        EXPECT_LE(lap, SLOWEST_LAP_SECONDS);
        EXPECT_LT(row["stuck_seconds"].get<double>(), MOST_STUCK_SHARE * seconds);
    }
    fs::remove_all(dir);
}

}  // namespace
