// A full track, as the late game has it: twenty-two cars (the most the balance sells plus the cars
// booster), no player, on every shipped track. The field fills from the pit lane, nobody stays stuck, and
// each car still laps about as often as with ten: the pay grows with the cars. The ten-minute table for 10
// to 30 cars is in docs/performance.md ("Full tracks"); this is the short form for CI.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

constexpr const char* MINUTES = "3";
constexpr int FULL = 22;
constexpr int BASELINE = 10;
// One spawn every 2 s: 42 s for 22 cars; a short run leaves some room.
constexpr double MOST_SECONDS_TO_FILL = 60.0;
constexpr double MOST_STUCK_SHARE = 0.02;
constexpr double LEAST_PAY_SHARE = 0.85;

const std::vector<std::string> TRACKS = {"Dunes", "Suburbs", "Quarry", "Harbour", "Speedway"};

nlohmann::json Row(const fs::path& file) {
    std::ifstream in(file);
    const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
    return report.is_discarded() || report["tracks"].size() != 1u ? nlohmann::json() : report["tracks"][0];
}

TEST(FullTrackTest, TwentyTwoCarsFillEveryTrackAndKeepLappingAsOftenAsTen) {
    const fs::path dir = fs::temp_directory_path() / ("zrv-fulltrack-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string command;
    for (const std::string& track : TRACKS) {
        for (const int cars : {BASELINE, FULL}) {
            const std::string name = track + std::to_string(cars);
            command += "./zorvane --headless --quiet --minutes " + std::string(MINUTES) + " --location " +
                       track + " --cars-level " + std::to_string(cars) + " --seed 7 --data-dir '" +
                       (dir / name).string() + "' --report '" + (dir / (name + ".json")).string() + "' & ";
        }
    }
    command += "wait";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

    for (const std::string& track : TRACKS) {
        SCOPED_TRACE(track);
        const nlohmann::json full = Row(dir / (track + std::to_string(FULL) + ".json"));
        const nlohmann::json baseline = Row(dir / (track + std::to_string(BASELINE) + ".json"));
        ASSERT_TRUE(full.is_object() && baseline.is_object());
        EXPECT_EQ(full["target"], FULL);
        // The spawn point lies in the pit lane: passing cars never hold a new one back.
        ASSERT_FALSE(full["seconds_to_target"].is_null()) << "never reached " << FULL << " cars";
        EXPECT_LE(full["seconds_to_target"].get<double>(), MOST_SECONDS_TO_FILL);
        const auto seconds = full["vehicle_seconds"].get<double>();
        EXPECT_LT(full["stuck_seconds"].get<double>(), MOST_STUCK_SHARE * seconds);
        EXPECT_GE(full["laps_per_vehicle_minute"].get<double>(),
                  LEAST_PAY_SHARE * baseline["laps_per_vehicle_minute"].get<double>());
    }
    fs::remove_all(dir);
}

}  // namespace
