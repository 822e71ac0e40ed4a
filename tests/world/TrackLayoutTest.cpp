#include "world/track/TrackLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "world/track/TrackMeshBuilder.h"

namespace {

using Segment = zrv::TrackDescription::Segment;

constexpr float PI = std::numbers::pi_v<float>;

// The values go in by position: length, turn, radius, speed, spacing. Zero turn and radius mark a
// straight.
Segment Straight(float length, float speed = 1.0f, float spacing = 10.0f) {
    return {length, 0.0f, 0.0f, speed, spacing};
}
// The length has to agree with the angle and radius, so it is computed here: 180 degrees at 18 m
// gives 56.55 m. The sign is dropped for the length alone, and a left turn keeps its negative
// angle.
Segment Turn(float degrees, float radius, float speed = 1.0f, float spacing = 6.0f) {
    return {radius * std::fabs(degrees) * PI / 180.0f, degrees, radius, speed, spacing};
}

// A 40 m by 2 × 18 m stadium, clockwise from the origin heading +z, spawn beside the start.
zrv::TrackDescription Stadium() {
    zrv::TrackDescription d;
    d.Name = "Stadium";
    d.VehicleType = zrv::VehicleType::Buggy;
    d.Width = 14.0f;
    // The lap starts halfway along the left straight, hence its two halves of 20 m. It runs up to
    // z = 20, round to x = 36, down 40 m to z = -20, round to x = 0 and back up to the origin.
    d.Loop = {Straight(20.0f), Turn(180.0f, 18.0f, 0.6f), Straight(40.0f), Turn(180.0f, 18.0f, 0.6f),
              Straight(20.0f)};
    d.SpawnPoint = {{-4.0f, 0.0f, -15.0f}, 0.0f};
    d.StartingPath = {{{-3.0f, 0.0f, -8.0f}, 1.0f}};
    return d;
}

// A longer stadium whose cars start in a pit lane on the left of the last straight.
zrv::TrackDescription PitStadium() {
    zrv::TrackDescription d = Stadium();
    d.Loop = {Straight(20.0f), Turn(180.0f, 18.0f, 0.6f), Straight(60.0f), Turn(180.0f, 18.0f, 0.6f),
              Straight(40.0f)};
    d.SpawnPoint = {};
    d.StartingPath.clear();
    d.Pit = zrv::TrackDescription::PitLane{20.0f, 7.0f, 22.0f, 25.0f, 20.0f, 0.6f};
    return d;
}

// A failed build is recorded as a test failure but does not stop the caller, which gets an empty
// layout.
zrv::TrackLayout Build(const zrv::TrackDescription& d) {
    engine::Result<zrv::TrackLayout> layout = zrv::TrackLayout::Build(d);
    EXPECT_TRUE(layout) << layout.Error();
    return layout ? std::move(layout).Value() : zrv::TrackLayout{};
}

// The stretches of a barrier without an opening: one every BARRIER_STRETCH_STEPS centre-line samples.
size_t Stretches(const zrv::TrackLayout& layout) {
    const size_t steps = zrv::TrackMeshBuilder::BARRIER_STRETCH_STEPS;
    return (layout.CentreLine.size() + steps - 1) / steps;
}

void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(TrackLayout, StadiumNodesFollowTheSegments) {
    const zrv::TrackLayout layout = Build(Stadium());
    // Node 0, then 20 m: 2 pieces; half turn of 56.5 m at 6 m: 10 pieces; 40 m: 4; 10; 20 m: 2, the last
    // piece ending on node 0.
    ASSERT_EQ(layout.Nodes.size(), 1u + 2u + 10u + 4u + 10u + 1u);
    EXPECT_NEAR(layout.Length, 80.0f + 2.0f * PI * 18.0f, 1e-3f);
    ExpectNear(layout.Nodes[0].Position, {0.0f, 0.0f, 0.0f});
    ExpectNear(layout.Nodes[1].Position, {0.0f, 0.0f, 10.0f});
    ExpectNear(layout.Nodes[2].Position, {0.0f, 0.0f, 20.0f});    // turn entry
    // Five of the turn's ten pieces after node 2. The circle's centre is (18, 20), so the top of
    // the arc lies at z = 20 + 18.
    ExpectNear(layout.Nodes[7].Position, {18.0f, 0.0f, 38.0f});   // apex of the first turn
    ExpectNear(layout.Nodes[12].Position, {36.0f, 0.0f, 20.0f});  // turn exit
    ExpectNear(layout.Nodes[26].Position, {0.0f, 0.0f, -20.0f});
    ExpectNear(layout.Nodes[27].Position, {0.0f, 0.0f, -10.0f});
    // Every node is on the centre line.
    for (const auto& node : layout.Nodes) {
        EXPECT_LT(layout.DistanceToCentreLine(node.Position), 0.02f);
    }
}

TEST(TrackLayout, NodeSpeedHoldsForTheStretchAfterIt) {
    const zrv::TrackLayout layout = Build(Stadium());
    EXPECT_EQ(layout.Nodes[0].Speed, 1.0f);
    EXPECT_EQ(layout.Nodes[1].Speed, 1.0f);
    // The node that starts a turn and those inside it slow the vehicles; the one that ends it releases them.
    for (size_t i = 2; i < 12; ++i) {
        EXPECT_EQ(layout.Nodes[i].Speed, 0.6f) << "node " << i;
    }
    EXPECT_EQ(layout.Nodes[12].Speed, 1.0f);
    // The last node of the 40 m straight is also the entry of the second turn, so it already
    // carries the turn's speed.
    EXPECT_EQ(layout.Nodes[16].Speed, 0.6f);
    EXPECT_EQ(layout.Nodes[26].Speed, 1.0f);
    EXPECT_EQ(layout.Nodes[27].Speed, 1.0f);
}

TEST(TrackLayout, LeftTurnsCircleTheOtherWay) {
    zrv::TrackDescription d = Stadium();
    d.Loop = {Straight(20.0f), Turn(-180.0f, 18.0f), Straight(40.0f), Turn(-180.0f, 18.0f), Straight(20.0f)};
    // Mirrored along with the lap. The starting path is simply dropped, as a layout can be built
    // without one.
    d.SpawnPoint = {{4.0f, 0.0f, -15.0f}, 0.0f};
    d.StartingPath.clear();
    const zrv::TrackLayout layout = Build(d);
    ExpectNear(layout.Nodes[7].Position, {-18.0f, 0.0f, 38.0f});
    // The bounds take in the road and its barrier: 7 m of half width plus 0.6 m of barrier beyond
    // the far straight at x = -36.
    EXPECT_NEAR(layout.BoundsMin.x, -36.0f - 7.6f, 1e-3f);
    EXPECT_NEAR(layout.BoundsMax.x, 7.6f, 1e-3f);
}

TEST(TrackLayout, CentreLineIsFineAndClosed) {
    const zrv::TrackLayout layout = Build(Stadium());
    const auto& line = layout.CentreLine;
    ASSERT_GT(line.size(), 100u);
    for (size_t i = 0; i < line.size(); ++i) {
        // Wrapping round to the first sample also checks the gap that closes the loop.
        const auto& next = line[(i + 1) % line.size()];
        EXPECT_LE(engine::Vector3::Distance(line[i].Position, next.Position),
                  zrv::TrackLayout::SAMPLE_STEP + 1e-3f);
    }
    EXPECT_EQ(line.front().Distance, 0.0f);
    // Half the samples into the lap is about the middle of the far straight, which is driven in
    // the opposite direction to the start.
    EXPECT_NEAR(line[line.size() / 2].Heading, 180.0f, 10.0f);
}

TEST(TrackLayout, StartHeadingAndHeightCarryThrough) {
    zrv::TrackDescription d = Stadium();
    // With a start heading of 90 the stadium's +z becomes +x and its +x becomes -z, so a point (x,
    // z) lands at (100 + z, 50 - x). The first apex (18, 38) thus moves to (138, 32), and the
    // spawn point and waypoint are moved by the same rule.
    d.LoopStart = {{100.0f, 2.0f, 50.0f}, 90.0f};
    d.SpawnPoint = {{85.0f, 2.0f, 54.0f}, 90.0f};
    d.StartingPath = {{{92.0f, 2.0f, 53.0f}, 1.0f}};
    const zrv::TrackLayout layout = Build(d);
    ExpectNear(layout.Nodes[2].Position, {120.0f, 2.0f, 50.0f});
    ExpectNear(layout.Nodes[7].Position, {138.0f, 2.0f, 32.0f});
    EXPECT_EQ(layout.GroundHeight, 2.0f);
}

TEST(TrackLayout, APitLaneKeepsTheSpawnZoneOffTheLapAndOpensTheLeftBarrierForItsSlipRoad) {
    const zrv::TrackLayout layout = Build(PitStadium());
    ASSERT_TRUE(layout.Pit.has_value());
    const zrv::TrackLayout::PitLane& pit = *layout.Pit;
    const float tanAngle = std::tan(25.0f * PI / 180.0f);
    const float sinAngle = std::sin(25.0f * PI / 180.0f);
    // The spawn point: on the pit lane's straight, facing along the lap, its 10 m zone clear of the road.
    ExpectNear(layout.SpawnPoint.Position, {-20.0f, 0.0f, -22.0f - 13.0f / tanAngle - 14.0f}, 1e-2f);
    EXPECT_EQ(layout.SpawnPoint.Heading, 0.0f);
    EXPECT_GT(layout.DistanceToCentreLine(layout.SpawnPoint.Position) - layout.Width * 0.5f, 10.0f);
    // The lead-in: just ahead of the spawn (pit speed from the start), the end of the straight, the hold
    // point just outside the barrier, into the lap's left lane and along it, ending well before the line.
    ASSERT_EQ(layout.StartingPath.size(), 5u);
    EXPECT_EQ(pit.HoldNode, 2);
    EXPECT_LT(layout.StartingPath[0].Speed, 1.0f);
    const float hold = layout.DistanceToCentreLine(layout.StartingPath[2].Position);
    EXPECT_GT(hold, 7.6f);
    EXPECT_LT(hold, 10.0f);
    const engine::Vector3 inside = layout.StartingPath[3].Position;
    const engine::Vector3 last = layout.StartingPath[4].Position;
    EXPECT_NEAR(inside.x, -4.5f, 1e-3f);
    EXPECT_NEAR(last.x, -4.5f, 1e-3f);
    EXPECT_NEAR(last.z - inside.z, 8.0f, 1e-3f);
    EXPECT_LE(last.z, -8.0f);
    for (const auto& waypoint : layout.StartingPath) {
        // On a road, well inside its edges (the distance counts half the lap's width as the edge).
        EXPECT_LT(layout.DistanceToRoad(waypoint.Position), layout.Width * 0.5f - 2.0f);
    }
    // The opening lies on the last straight, at least 4 m before the line, and is as wide as the slip
    // road's walls cut the barrier.
    EXPECT_GT(pit.GapFrom, layout.Length - 40.0f);
    EXPECT_LT(pit.GapTo, layout.Length - 4.0f);
    EXPECT_NEAR(pit.GapTo - pit.GapFrom, 2.0f * 3.8f / sinAngle, 1e-2f);
    // No part of the left barrier stands in the opening; the right barrier is whole.
    const auto left = zrv::TrackMeshBuilder::Barrier(layout, zrv::TrackMeshBuilder::Side::Left, 1.2f, 0.6f);
    for (const engine::Vector3& v : left.Vertices) {
        const bool isInOpening = v.x < 0.0f && v.z > pit.GapFrom - layout.Length + 1e-3f &&
                                 v.z < pit.GapTo - layout.Length - 1e-3f;
        EXPECT_FALSE(isInOpening) << "barrier vertex at z " << v.z;
    }
    const auto right = zrv::TrackMeshBuilder::Barrier(layout, zrv::TrackMeshBuilder::Side::Right, 1.2f, 0.6f);
    EXPECT_EQ(right.Vertices.size(), Stretches(layout) * 4);
    // The slip road's two walls end on the barrier's centre, at the opening's edges.
    ASSERT_EQ(pit.Walls.size(), 3u);
    for (size_t w = 0; w < 2; ++w) {
        EXPECT_NEAR(pit.Walls[w].back().x, -7.3f, 1e-3f);
    }
    EXPECT_NEAR(std::min(pit.Walls[0].back().z, pit.Walls[1].back().z), pit.GapFrom - layout.Length, 1e-3f);
    EXPECT_NEAR(std::max(pit.Walls[0].back().z, pit.Walls[1].back().z), pit.GapTo - layout.Length, 1e-3f);
    // The merge box covers the lap's left lane upstream of the join, not the racing line.
    EXPECT_LT(pit.MergeCentre.x + pit.MergeHalfExtents.x, -1.0f);
    EXPECT_LT(pit.MergeCentre.z - pit.MergeHalfExtents.z, -22.0f - 10.0f);
    // The pit lane counts as road, its centre half its width inside the edge; the field beside it does not.
    EXPECT_NEAR(layout.DistanceToRoad(layout.SpawnPoint.Position), 7.0f - 3.5f, 1e-3f);
    EXPECT_GT(layout.DistanceToRoad({-40.0f, 0.0f, -40.0f}), 20.0f);
}

// Break is a plain function pointer, so the lambdas in the table cannot capture anything. The
// fragment needs to be just a part of the error text.
struct RejectCase {
    const char* Name;
    void (*Break)(zrv::TrackDescription&);
    const char* Fragment;
};

class TrackLayoutRejects : public ::testing::TestWithParam<RejectCase> {};

TEST_P(TrackLayoutRejects, WithAClearMessage) {
    zrv::TrackDescription d = Stadium();
    GetParam().Break(d);
    const engine::Result<zrv::TrackLayout> layout = zrv::TrackLayout::Build(d);
    EXPECT_FALSE(layout);
    EXPECT_NE(layout.Error().find(GetParam().Fragment), std::string::npos) << layout.Error();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrackLayoutRejects,
    ::testing::Values(
        RejectCase{
            "LapDoesNotClose", [](zrv::TrackDescription& d) { d.Loop[2] = Straight(43.0f); },
            "3.00 m and 0.0 degrees away from its start; it must end where it starts, facing the same way"},
        RejectCase{
            "LapEndsFacingElsewhere",
            [](zrv::TrackDescription& d) {
                d.Loop = {Turn(90.0f, 20.0f), Turn(90.0f, 20.0f), Turn(90.0f, 20.0f), Turn(80.0f, 20.0f)};
            },
            "10.0 degrees away from its start"},
        RejectCase{
            "CornerTighterThanTheRoad", [](zrv::TrackDescription& d) { d.Loop[1].Radius = 7.0f; },
            "loop.segments[1].radius: 7 m is too tight for a 14 m road with 0.6 m barriers (at least 7.6 m)"},
        RejectCase{"RoadRunsIntoItself",
                   [](zrv::TrackDescription& d) {
                       // A narrow rectangle whose back straight has a chicane bulging towards the front one.
                       d.Loop = {Straight(20.0f),     Turn(90.0f, 10.0f), Turn(90.0f, 10.0f),
                                 Straight(2.68f),     Turn(60.0f, 10.0f), Turn(-60.0f, 10.0f),
                                 Turn(-60.0f, 10.0f), Turn(60.0f, 10.0f), Straight(2.68f),
                                 Turn(90.0f, 10.0f),  Turn(90.0f, 10.0f), Straight(20.0f)};
                       d.Width = 10.0f;
                       d.SpawnPoint.Position = {-2.0f, 0.0f, -15.0f};
                       d.StartingPath.clear();
                   },
                   "loop: the road runs into itself"},
        RejectCase{"SpawnOffTheRoad",
                   [](zrv::TrackDescription& d) {
                       d.SpawnPoint.Position = {-7.0f, 0.0f, -15.0f};
                   },
                   "spawnPoint: lies 7.0 m from the centre line, more than 6.0 m (off the 14 m road)"},
        RejectCase{"SpawnInTheAir", [](zrv::TrackDescription& d) { d.SpawnPoint.Position.y = 5.0f; },
                   "spawnPoint: lies 5.00 m above the ground, expected 0 to 3 m"},
        RejectCase{"StartingWaypointOffTheRoad",
                   [](zrv::TrackDescription& d) {
                       d.StartingPath.push_back({{18.0f, 0.0f, 20.0f}, 1.0f});
                   },
                   "startingPath[1]: lies 18.0 m from the centre line"},
        RejectCase{"PitLaneTooClose",
                   [](zrv::TrackDescription& d) {
                       d = PitStadium();
                       d.Pit->Offset = 15.0f;
                   },
                   "pitLane.offset: 15 m puts the spawn point 8.0 m from the road's edge; at least 11 m"},
        RejectCase{"PitLaneAfterATurn",
                   [](zrv::TrackDescription& d) {
                       d = PitStadium();
                       d.Loop.pop_back();
                       d.Loop.insert(d.Loop.begin(), Straight(40.0f));
                   },
                   "pitLane: the lap's last segment must be a straight"},
        RejectCase{"PitLaneJoinsPastTheStraight",
                   [](zrv::TrackDescription& d) {
                       d = PitStadium();
                       d.Pit->Join = 35.0f;
                   },
                   "pitLane.join: the slip road's opening"},
        RejectCase{"PitLaneJoinsAtTheLine",
                   [](zrv::TrackDescription& d) {
                       d = PitStadium();
                       d.Pit->Join = 12.0f;
                   },
                   "pitLane.join: 12 m is too near the finish line"},
        RejectCase{"PitLaneAcrossTheInfield",
                   [](zrv::TrackDescription& d) {
                       // Turning left, the left side is the infield: the pit lane would cross the back
                       // straight.
                       d = PitStadium();
                       d.Loop[1].Turn = -180.0f;
                       d.Loop[3].Turn = -180.0f;
                       d.Pit->Offset = 27.0f;
                   },
                   "pitLane: the pit lane runs into the lap"},
        RejectCase{"NoSegments", [](zrv::TrackDescription& d) { d.Loop.clear(); },
                   "loop.segments: the lap has no segments"}),
    [](const ::testing::TestParamInfo<RejectCase>& info) { return std::string(info.param.Name); });

TEST(TrackMeshBuilder, BarriersLineBothEdgesOfTheRoad) {
    const zrv::TrackLayout layout = Build(Stadium());
    for (const auto side : {zrv::TrackMeshBuilder::Side::Left, zrv::TrackMeshBuilder::Side::Right}) {
        const auto mesh = zrv::TrackMeshBuilder::Barrier(layout, side, 1.2f, 0.6f);
        ASSERT_EQ(mesh.Vertices.size(), Stretches(layout) * 4);
        ASSERT_EQ(mesh.Triangles.size(), Stretches(layout) * 18);
        for (int index : mesh.Triangles) {
            ASSERT_GE(index, 0);
            ASSERT_LT(index, static_cast<int>(mesh.Vertices.size()));
        }
        for (size_t i = 0; i < mesh.Vertices.size(); i += 4) {
            EXPECT_NEAR(layout.DistanceToCentreLine(mesh.Vertices[i]), 7.0f, 0.05f);      // inner face
            EXPECT_NEAR(layout.DistanceToCentreLine(mesh.Vertices[i + 2]), 7.6f, 0.05f);  // outer face
            EXPECT_EQ(mesh.Vertices[i].y, -zrv::TrackMeshBuilder::BARRIER_FOOT);
            EXPECT_EQ(mesh.Vertices[i + 1].y, 1.2f);
            // A stretch is a chord of the bend: its middle stays within a few centimetres of the road's edge.
            const engine::Vector3& next = mesh.Vertices[(i + 4) % mesh.Vertices.size()];
            const engine::Vector3 middle = (mesh.Vertices[i] + next) * 0.5f;
            EXPECT_NEAR(layout.DistanceToCentreLine(middle), 7.0f, 0.06f) << "stretch " << i / 4;
        }
    }
    // Left is outside the clockwise lap (x < 0 on the start straight), right inside.
    EXPECT_LT(
        zrv::TrackMeshBuilder::Barrier(layout, zrv::TrackMeshBuilder::Side::Left, 1.0f, 0.5f).Vertices[0].x,
        0.0f);
    EXPECT_GT(
        zrv::TrackMeshBuilder::Barrier(layout, zrv::TrackMeshBuilder::Side::Right, 1.0f, 0.5f).Vertices[0].x,
        0.0f);
}

TEST(TrackMeshBuilder, PiecesHoldEveryTriangleOnceAndTheSeamTwice) {
    const zrv::TrackLayout layout = Build(Stadium());
    const auto mesh = zrv::TrackMeshBuilder::Barrier(layout, zrv::TrackMeshBuilder::Side::Left, 1.2f, 0.6f);
    const size_t triangles = mesh.Triangles.size() / 3;
    auto corner = [](const zrv::TrackMeshBuilder::Mesh& m, size_t triangle, size_t k) {
        return m.Vertices[static_cast<size_t>(m.Triangles[triangle * 3 + k])];
    };
    for (const size_t overlap : {size_t{0}, size_t{6}}) {
        const auto pieces = zrv::TrackMeshBuilder::Pieces(mesh, 48, overlap);
        ASSERT_EQ(pieces.size(), (triangles + 47) / 48) << overlap;
        for (size_t p = 0; p < pieces.size(); ++p) {
            const size_t own = std::min<size_t>(48, triangles - p * 48);
            ASSERT_EQ(pieces[p].Triangles.size(), (own + overlap) * 3) << p;
            // In the mesh's order, the last piece's overlap wrapping round to the first triangles.
            for (size_t t = 0; t < own + overlap; ++t) {
                for (size_t k = 0; k < 3; ++k) {
                    ASSERT_EQ(corner(pieces[p], t, k), corner(mesh, (p * 48 + t) % triangles, k))
                        << p << " " << t;
                }
            }
            // Only the vertices its triangles use.
            EXPECT_LE(pieces[p].Vertices.size(), (own + overlap) * 3);
        }
    }
}

TEST(TrackMeshBuilder, GroundCoversTheRoadWithMarginInSmallUpFacingCells) {
    const zrv::TrackLayout layout = Build(Stadium());
    const auto mesh = zrv::TrackMeshBuilder::Ground(layout, 30.0f);
    // Starting from inverted infinities lets the first vertex set both corners.
    engine::Vector3 low{INFINITY, INFINITY, INFINITY};
    engine::Vector3 high{-INFINITY, -INFINITY, -INFINITY};
    for (const auto& v : mesh.Vertices) {
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
    EXPECT_NEAR(low.x, layout.BoundsMin.x - 30.0f, 1e-3f);
    EXPECT_NEAR(high.z, layout.BoundsMax.z + 30.0f, 1e-3f);
    // Lowest and highest y are both 0, so the ground is flat at the height of the lap.
    EXPECT_EQ(low.y, 0.0f);
    EXPECT_EQ(high.y, 0.0f);
    ASSERT_EQ(mesh.Triangles.size() % 3, 0u);
    for (size_t t = 0; t < mesh.Triangles.size(); t += 3) {
        const engine::Vector3& a = mesh.Vertices[mesh.Triangles[t]];
        const engine::Vector3& b = mesh.Vertices[mesh.Triangles[t + 1]];
        const engine::Vector3& c = mesh.Vertices[mesh.Triangles[t + 2]];
        // The vertex order decides which way a triangle faces; a positive y means up. A triangle
        // without area would give 0 and fail as well.
        EXPECT_GT(engine::Vector3::Cross(b - a, c - a).y, 0.0f);
        EXPECT_LE(std::fabs(b.x - a.x), zrv::TrackMeshBuilder::GROUND_CELL);
        EXPECT_LE(std::fabs(c.z - a.z), zrv::TrackMeshBuilder::GROUND_CELL);
    }
}

}  // namespace
