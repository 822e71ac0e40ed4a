// A full track, as the late game has it: twenty-two cars (the most the balance sells plus the cars
// booster), no player, on every shipped track. The field fills from the pit lane, nobody stays stuck, and
// each car still laps about as often as with ten: the pay grows with the cars. The ten-minute table for 10
// to 30 cars is in docs/performance.md ("Full tracks"); this is the short form for CI.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/HeadlessRuns.h"
#include "support/ShippedTracks.h"

namespace {

constexpr const char* MINUTES = "3";
constexpr int FULL = 22;
constexpr int BASELINE = 10;
// One spawn every 2 s: 42 s for 22 cars; a short run leaves some room.
constexpr double MOST_SECONDS_TO_FILL = 60.0;
constexpr double MOST_STUCK_SHARE = 0.02;
constexpr double LEAST_PAY_SHARE = 0.85;

const std::vector<std::string>& TRACKS = support::SHIPPED_TRACKS;

TEST(FullTrackTest, TwentyTwoCarsFillEveryTrackAndKeepLappingAsOftenAsTen) {
    support::HeadlessRuns runs;
    for (const std::string& track : TRACKS) {
        for (const int cars : {BASELINE, FULL}) {
            runs.Add(track + std::to_string(cars), "--minutes " + std::string(MINUTES) + " --location " +
                                                       track + " --cars-level " + std::to_string(cars) +
                                                       " --seed 7");
        }
    }
    ASSERT_TRUE(runs.RunAll()) << runs.Command();

    for (const std::string& track : TRACKS) {
        SCOPED_TRACE(track);
        const nlohmann::json full = runs.TrackRow(track + std::to_string(FULL));
        const nlohmann::json baseline = runs.TrackRow(track + std::to_string(BASELINE));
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
}

}  // namespace
