// The shipped track files: each reads, lays out, and keeps to the shape rules the driving relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/Resources.h"
#include "world/track/TrackDescriptionReader.h"
#include "world/track/TrackLayout.h"

namespace {

// Returns the names in the order of the index, or an empty list if the index cannot be read. It is
// also called to generate the parameterised tests, before any test runs, where no assertion could
// report the problem; the count check in the first test catches an empty list instead. An index
// that is not valid JSON or has no "tracks" list throws.
std::vector<std::string> TrackFiles() {
    const auto index = engine::Resources::ReadText("scene/tracks/index.json");
    if (!index) {
        return {};
    }
    return nlohmann::json::parse(*index).at("tracks").get<std::vector<std::string>>();
}

TEST(TrackFiles, FiveDistinctTracksOneVehicleTypeEach) {
    const std::vector<std::string> files = TrackFiles();
    ASSERT_EQ(files.size(), 5u);
    // Sets drop duplicates, so five entries from five files mean that no name or vehicle type
    // occurs twice.
    std::set<std::string> names;
    std::set<zrv::VehicleType> types;
    for (const std::string& file : files) {
        // A file that cannot be read becomes an empty text, which the reader refuses, so the
        // assertion below names the file.
        const auto d = zrv::TrackDescriptionReader::Read(
            engine::Resources::ReadText("scene/tracks/" + file).value_or(""));
        ASSERT_TRUE(d) << file << ": " << d.Error();
        names.insert(d.Value().Name);
        types.insert(d.Value().VehicleType);
    }
    EXPECT_EQ(names.size(), 5u);
    EXPECT_EQ(types.size(), 5u);
}

class TrackFile : public ::testing::TestWithParam<std::string> {
  protected:
    // A fatal failure in here makes the framework skip the test body, so the tests can use the
    // description and the layout without checking them again.
    void SetUp() override {
        const auto text = engine::Resources::ReadText("scene/tracks/" + GetParam());
        ASSERT_TRUE(text.has_value());
        auto description = zrv::TrackDescriptionReader::Read(*text);
        ASSERT_TRUE(description) << description.Error();
        _description = description.Value();
        auto layout = zrv::TrackLayout::Build(_description);
        ASSERT_TRUE(layout) << layout.Error();
        _layout = layout.Value();
    }

    zrv::TrackDescription _description;
    zrv::TrackLayout _layout;
};

TEST_P(TrackFile, LapLengthAndCornersSuitTheVehicles) {
    // Laps of about 6 to 15 s at the vehicles' speeds.
    EXPECT_GE(_layout.Length, 150.0f);
    EXPECT_LE(_layout.Length, 300.0f);
    for (const auto& segment : _description.Loop) {
        // Straights have a turn of 0 and no meaningful radius, so they are left out.
        if (segment.Turn != 0.0f) {
            EXPECT_GE(segment.Radius, 15.0f);
            EXPECT_LT(segment.Speed, 1.0f) << "corners are slowed";
        }
    }
}

// A follower counts a node as reached within 3 m. If two nodes were closer than that, it could
// tick off the second while still at the first.
TEST_P(TrackFile, WaypointsAreFartherApartThanTheReachDistance) {
    const auto& nodes = _layout.Nodes;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const float gap =
            engine::Vector3::Distance(nodes[i].Position, nodes[(i + 1) % nodes.size()].Position);
        EXPECT_GT(gap, 3.0f) << "node " << i;
        EXPECT_LE(gap, 10.5f) << "node " << i;
    }
}

TEST_P(TrackFile, SpawnPointIsOffTheLapAndTheLeadInMergesBeforeTheFinish) {
    // New cars start in a pit lane: the 10 m spawn zone never reaches the lap's road.
    ASSERT_TRUE(_layout.Pit.has_value());
    EXPECT_GE(_layout.DistanceToCentreLine(_layout.SpawnPoint.Position) - _layout.Width * 0.5f, 10.5f);
    ASSERT_FALSE(_layout.StartingPath.empty());
    engine::Vector3 previous = _layout.SpawnPoint.Position;
    const engine::Vector3 forward = zrv::TrackLayout::Forward(_description.LoopStart.Heading);
    const engine::Vector3 finish = _layout.Nodes[0].Position;
    for (const auto& waypoint : _layout.StartingPath) {
        EXPECT_GT(engine::Vector3::Distance(previous, waypoint.Position), 3.0f);
        // Every lead-in waypoint lies before the finish line, so node 0 is straight ahead after the last.
        EXPECT_LT(engine::Vector3::Dot(waypoint.Position - finish, forward), -3.0f);
        // On a road: the pit lane's or the lap's.
        EXPECT_LT(_layout.DistanceToRoad(waypoint.Position), _layout.Width * 0.5f - 1.0f);
        previous = waypoint.Position;
    }
    EXPECT_LT(engine::Vector3::Distance(previous, finish), 16.0f);
    // The spawn point faces along the lap; the hold waypoint is on the slip road, before the lap.
    EXPECT_GT(engine::Vector3::Dot(zrv::TrackLayout::Forward(_layout.SpawnPoint.Heading), forward), 0.9f);
    const auto hold = static_cast<size_t>(_layout.Pit->HoldNode);
    ASSERT_LT(hold, _layout.StartingPath.size());
    EXPECT_GT(_layout.DistanceToCentreLine(_layout.StartingPath[hold].Position), _layout.Width * 0.5f);
}

// Stricter than the reader, which already accepts a single camera.
TEST_P(TrackFile, TwoToFourCameras) {
    EXPECT_GE(_description.Cameras.size(), 2u);
    EXPECT_LE(_description.Cameras.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Shipped, TrackFile, ::testing::ValuesIn(TrackFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Test names may not contain a dot, so the extension is cut off:
                             // "abc.json" becomes "Abc".
                             std::string name = info.param.substr(0, info.param.find('.'));
                             name[0] = static_cast<char>(std::toupper(name[0]));
                             return name;
                         });

}  // namespace
