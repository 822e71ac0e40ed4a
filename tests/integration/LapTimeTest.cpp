// Every shipped track is lapped by its own cars and driving logic at the pace the economy assumes: ten cars,
// no player, a few game minutes; the average lap (vehicle time over finish-line crossings) stays in a band
// around the offline income's ten seconds and the cars do not get stuck. The ten-minute figures are in
// docs/performance.md; this is the short form for CI.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/HeadlessRuns.h"
#include "support/ShippedTracks.h"

namespace {

constexpr const char* MINUTES = "2.5";
constexpr int CARS = 10;
// Looser than the ten-minute band of 6 to 15 s: a short run has fewer laps to average over.
constexpr double FASTEST_LAP_SECONDS = 6.0;
constexpr double SLOWEST_LAP_SECONDS = 16.0;
constexpr double MOST_STUCK_SHARE = 0.10;

const std::vector<std::string>& TRACKS = support::SHIPPED_TRACKS;

TEST(LapTimeTest, TenCarsLapEveryTrackInTheBandWithoutGettingStuck) {
    // The five runs side by side: each is one process on its own data directory.
    support::HeadlessRuns runs;
    for (const std::string& track : TRACKS) {
        runs.Add(track, "--minutes " + std::string(MINUTES) + " --location " + track + " --cars-level " +
                            std::to_string(CARS));
    }
    ASSERT_TRUE(runs.RunAll()) << runs.Command();

    for (const std::string& track : TRACKS) {
        SCOPED_TRACE(track);
        const nlohmann::json row = runs.TrackRow(track);
        ASSERT_TRUE(row.is_object()) << "no report with one track row";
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
}

}  // namespace
