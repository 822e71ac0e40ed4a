/*
 * Checks that a track's JSON text is read into a TrackDescription with defaults for what is left
 * out, and that bad input is refused with an exact message. Most tests start from MinimalTrack,
 * change the JSON value, dump it to text and hand that to the reader, so parsing is covered too.
 * The refused inputs form a table in which each row holds one edit and the error it must give. The
 * last test passes text that is not JSON at all.
 */
#include "world/track/TrackDescriptionReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// Must stay valid, because each row of the table below counts on its own edit being the only
// fault. It leaves out the barrier, ground margin, finish line, starting path and field of view so
// that their defaults can be checked. Each call parses a new value, so a test may change its copy
// freely.
Json MinimalTrack() {
    return Json::parse(R"({
        "name": "Dunes",
        "vehicleType": "Buggy",
        "icon": "DunesIcon",
        "width": 14,
        "loop": {
            "start": {"position": [1, 0, 2], "heading": 90},
            "segments": [{"straight": 40}, {"turn": 180, "radius": 18, "speed": 0.6},
                         {"straight": 40}, {"turn": 180, "radius": 18, "speed": 0.6, "spacing": 4}]
        },
        "spawnPoint": {"position": [-4, 0, 2], "heading": 90},
        "cameras": [{"name": "Top", "position": [0, 50, 0], "lookAt": [0, 0, 1]}]
    })");
}

TEST(TrackDescriptionReader, ReadsFieldsAndFillsDefaults) {
    const auto read = zrv::TrackDescriptionReader::Read(MinimalTrack().dump());
    ASSERT_TRUE(read) << read.Error();
    const zrv::TrackDescription& d = read.Value();
    EXPECT_EQ(d.Name, "Dunes");
    EXPECT_EQ(d.VehicleType, zrv::VehicleType::Buggy);
    EXPECT_EQ(d.Icon, "DunesIcon");
    EXPECT_EQ(d.Width, 14.0f);
    EXPECT_EQ(d.BarrierHeight, zrv::TrackDescription::DEFAULT_BARRIER_HEIGHT);
    EXPECT_EQ(d.BarrierThickness, zrv::TrackDescription::DEFAULT_BARRIER_THICKNESS);
    EXPECT_EQ(d.GroundMargin, zrv::TrackDescription::DEFAULT_GROUND_MARGIN);
    EXPECT_EQ(d.FinishLineDepth, zrv::TrackDescription::DEFAULT_FINISH_LINE_DEPTH);
    EXPECT_EQ(d.LoopStart.Position, (engine::Vector3{1.0f, 0.0f, 2.0f}));
    EXPECT_EQ(d.LoopStart.Heading, 90.0f);
    ASSERT_EQ(d.Loop.size(), 4u);
    EXPECT_EQ(d.Loop[0].Length, 40.0f);
    EXPECT_EQ(d.Loop[0].Turn, 0.0f);
    EXPECT_EQ(d.Loop[0].Speed, 1.0f);
    // Straights and turns have separate default spacings. Segment 1 shows the turn's default, and
    // segment 3, which states 4, shows that a given value wins.
    EXPECT_EQ(d.Loop[0].Spacing, zrv::TrackDescription::DEFAULT_STRAIGHT_SPACING);
    // A turn is stored by its arc length: 180 degrees at radius 18 is 18 times pi, about 56.55 m.
    // The product is rounded, hence the tolerance here, where values taken straight from the text
    // are compared exactly.
    EXPECT_NEAR(d.Loop[1].Length, 18.0f * 3.14159265f, 1e-3f);
    EXPECT_EQ(d.Loop[1].Speed, 0.6f);
    EXPECT_EQ(d.Loop[1].Spacing, zrv::TrackDescription::DEFAULT_TURN_SPACING);
    EXPECT_EQ(d.Loop[3].Spacing, 4.0f);
    EXPECT_TRUE(d.StartingPath.empty());
    ASSERT_EQ(d.Cameras.size(), 1u);
    EXPECT_EQ(d.Cameras[0].FieldOfView, 60.0f);
}

TEST(TrackDescriptionReader, ReadsOptionalBlocks) {
    Json j = MinimalTrack();
    // The JSON library reads a braced list of pairs that each begin with a string as an object, so
    // this gives an object with two keys. The whole numbers must be accepted for float fields.
    j["barrier"] = {{"height", 2}, {"thickness", 1}};
    j["groundMargin"] = 10;
    j["finishLine"] = {{"depth", 2}, {"height", 5}};
    j["startingPath"] = Json::parse(R"([{"position": [-3, 0, 8], "speed": 0.5}, {"position": [-1, 0, 5]}])");
    j["cameras"][0]["fov"] = 45;
    const auto read = zrv::TrackDescriptionReader::Read(j.dump());
    ASSERT_TRUE(read) << read.Error();
    const zrv::TrackDescription& d = read.Value();
    EXPECT_EQ(d.BarrierHeight, 2.0f);
    EXPECT_EQ(d.BarrierThickness, 1.0f);
    EXPECT_EQ(d.GroundMargin, 10.0f);
    EXPECT_EQ(d.FinishLineDepth, 2.0f);
    EXPECT_EQ(d.FinishLineHeight, 5.0f);
    ASSERT_EQ(d.StartingPath.size(), 2u);
    EXPECT_EQ(d.StartingPath[0].Speed, 0.5f);
    // The second waypoint has no speed and gets 1, the same default as a loop segment.
    EXPECT_EQ(d.StartingPath[1].Speed, 1.0f);
    EXPECT_EQ(d.StartingPath[1].Position, (engine::Vector3{-1.0f, 0.0f, 5.0f}));
    EXPECT_EQ(d.Cameras[0].FieldOfView, 45.0f);
}

TEST(TrackDescriptionReader, APitLaneTakesThePlaceOfTheSpawnPointAndLeadIn) {
    Json j = MinimalTrack();
    // The reader refuses a spawn point next to a pit lane, so the one from the minimal track has
    // to go first.
    j.erase("spawnPoint");
    j["pitLane"] = Json::parse(R"({"offset": 20, "width": 7, "join": 11, "length": 20})");
    const auto read = zrv::TrackDescriptionReader::Read(j.dump());
    ASSERT_TRUE(read) << read.Error();
    ASSERT_TRUE(read.Value().Pit.has_value());
    EXPECT_EQ(read.Value().Pit->Offset, 20.0f);
    // Angle and speed are not in the text: 30 and 0.6 are the pit lane's own defaults, and this
    // speed differs from the default of 1 for segments and waypoints.
    EXPECT_EQ(read.Value().Pit->Angle, 30.0f);
    EXPECT_EQ(read.Value().Pit->Speed, 0.6f);
    EXPECT_TRUE(read.Value().StartingPath.empty());
}

// One refused input: Break edits a valid track in place, and Message is the whole error expected
// for it. Name becomes the end of the test's name, so GoogleTest needs it to be unique and made of
// letters, digits and underscores.
struct BadCase {
    const char* Name;
    std::function<void(Json&)> Break;
    const char* Message;
};

class TrackDescriptionReaderRejects : public ::testing::TestWithParam<BadCase> {};

TEST_P(TrackDescriptionReaderRejects, WithAMessageNamingTheField) {
    Json j = MinimalTrack();
    GetParam().Break(j);
    const auto read = zrv::TrackDescriptionReader::Read(j.dump());
    EXPECT_FALSE(read);
    // The full text is compared, so rewording an error in the reader means changing the matching
    // rows of the table.
    EXPECT_EQ(read.Error(), GetParam().Message);
}

// Messages begin with the path of the faulty field, with list positions in brackets as in
// loop.segments[1].radius; a fault in the root has no path. In the ranges a round bracket leaves
// the limit out and a square one includes it, so (0, 1] refuses a speed of 0 but allows 1.
// HugeNumber expects 1e+300 to be quoted back, a value too large for a float, so the range has to
// be checked before the number is narrowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackDescriptionReaderRejects,
    ::testing::Values(
        BadCase{"MissingName", [](Json& j) { j.erase("name"); }, "name: missing"},
        BadCase{"EmptyName", [](Json& j) { j["name"] = ""; }, "name: must be a non-empty text"},
        BadCase{"UnknownVehicle", [](Json& j) { j["vehicleType"] = "Tank"; },
                "vehicleType: \"Tank\" is not a vehicle type (Buggy, Car, SUV, Musclecar, Bolide)"},
        BadCase{"UndefinedVehicle", [](Json& j) { j["vehicleType"] = "Undefined"; },
                "vehicleType: \"Undefined\" is not a vehicle type (Buggy, Car, SUV, Musclecar, Bolide)"},
        BadCase{"UnknownTopKey", [](Json& j) { j["widht"] = 3; }, "widht: unknown key"},
        BadCase{"UnknownSegmentKey", [](Json& j) { j["loop"]["segments"][1]["spacng"] = 3; },
                "loop.segments[1].spacng: unknown key"},
        BadCase{"WidthAsText", [](Json& j) { j["width"] = "14"; }, "width: must be a number"},
        BadCase{"WidthTooSmall", [](Json& j) { j["width"] = 1; }, "width: 1 is out of range [2, 100]"},
        BadCase{"HugeNumber", [](Json& j) { j["width"] = 1e300; }, "width: 1e+300 is out of range [2, 100]"},
        BadCase{"NoSegments", [](Json& j) { j["loop"]["segments"] = Json::array(); },
                "loop.segments: must hold 1 to 200 entries, holds 0"},
        BadCase{"StraightAndTurn", [](Json& j) { j["loop"]["segments"][0]["turn"] = 90; },
                "loop.segments[0]: must be either {\"straight\": length} or {\"turn\": degrees, \"radius\": "
                "metres}"},
        BadCase{"TurnWithoutRadius", [](Json& j) { j["loop"]["segments"][1].erase("radius"); },
                "loop.segments[1].radius: missing"},
        BadCase{"ZeroTurn", [](Json& j) { j["loop"]["segments"][1]["turn"] = 0; },
                "loop.segments[1].turn: must not be 0 (use a straight)"},
        BadCase{"NegativeStraight", [](Json& j) { j["loop"]["segments"][0]["straight"] = -5; },
                "loop.segments[0].straight: -5 is out of range (0, 5000]"},
        BadCase{"SpeedAboveOne", [](Json& j) { j["loop"]["segments"][0]["speed"] = 1.5; },
                "loop.segments[0].speed: 1.5 is out of range (0, 1]"},
        BadCase{"SpeedZero", [](Json& j) { j["loop"]["segments"][0]["speed"] = 0; },
                "loop.segments[0].speed: 0 is out of range (0, 1]"},
        BadCase{"TinySpacing", [](Json& j) { j["loop"]["segments"][0]["spacing"] = 0.01; },
                "loop.segments[0].spacing: 0.01 is out of range [1, 5000]"},
        BadCase{"LapTooLong",
                [](Json& j) {
                    // Each straight is within its own limit of 5000, so only the sum is at fault:
                    // 4000 + 4000 plus two turns of about 56.55 m gives 8113 m.
                    j["loop"]["segments"][0]["straight"] = 4000;
                    j["loop"]["segments"][2]["straight"] = 4000;
                },
                "loop.segments: the lap is 8113 m long, longer than 5000 m"},
        BadCase{"ShortVector",
                [](Json& j) {
                    j["spawnPoint"]["position"] = {1, 2};
                },
                "spawnPoint.position: must be a list of three numbers [x, y, z]"},
        BadCase{"TextInVector", [](Json& j) { j["spawnPoint"]["position"][2] = "z"; },
                "spawnPoint.position[2]: must be a number"},
        BadCase{"NoHeading", [](Json& j) { j["spawnPoint"].erase("heading"); },
                "spawnPoint.heading: missing"},
        BadCase{"NoCameras", [](Json& j) { j["cameras"] = Json::array(); },
                "cameras: must hold 1 to 4 entries, holds 0"},
        BadCase{"FiveCameras",
                [](Json& j) {
                    // Four copies join the one camera already there, which makes five, one more
                    // than allowed.
                    for (int i = 0; i < 4; ++i) {
                        j["cameras"].push_back(j["cameras"][0]);
                    }
                },
                "cameras: must hold 1 to 4 entries, holds 5"},
        BadCase{"CameraLooksAtItself",
                [](Json& j) {
                    // The same point as the camera's position in the minimal track, which leaves
                    // no direction to look in.
                    j["cameras"][0]["lookAt"] = {0, 50, 0};
                },
                "cameras[0].lookAt: must differ from the position"},
        BadCase{"CameraFov", [](Json& j) { j["cameras"][0]["fov"] = 180; },
                "cameras[0].fov: 180 is out of range [1, 179]"},
        BadCase{"StartingPathNotList", [](Json& j) { j["startingPath"] = Json::object(); },
                "startingPath: must be a list"},
        BadCase{"StartingWaypointKey",
                [](Json& j) {
                    // The inner braces make an object with the key "pos" and the outer ones a list
                    // holding it, so the error can name entry 0.
                    j["startingPath"] = {{{"pos", {0, 0, 0}}}};
                },
                "startingPath[0].pos: unknown key"},
        BadCase{"PitLaneAndSpawnPoint",
                [](Json& j) {
                    // The spawn point is left in on purpose. The error is reported against
                    // spawnPoint, the field to remove, and not against pitLane.
                    j["pitLane"] = Json::parse(R"({"offset": 20, "width": 7, "join": 11, "length": 20})");
                },
                "spawnPoint: the pit lane places the spawn point and the lead-in: leave this out"},
        BadCase{"PitLaneWithoutJoin",
                [](Json& j) {
                    // Without this the clash with the spawn point would be a second fault, and the
                    // row could no longer show that join is required.
                    j.erase("spawnPoint");
                    j["pitLane"] = Json::parse(R"({"offset": 20, "width": 7, "length": 20})");
                },
                "pitLane.join: missing"},
        BadCase{"PitLaneFlatAngle",
                [](Json& j) {
                    // Removed for the same reason, leaving the angle of 5, below the minimum of
                    // 10, as the only fault.
                    j.erase("spawnPoint");
                    j["pitLane"] =
                        Json::parse(R"({"offset": 20, "width": 7, "join": 11, "length": 20, "angle": 5})");
                },
                "pitLane.angle: 5 is out of range [10, 60]"},
        BadCase{"BarrierNotObject", [](Json& j) { j["barrier"] = 3; }, "barrier: must be an object"},
        BadCase{"RootNotObject", [](Json& j) { j = Json::array(); }, "must be an object"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.Name); });

TEST(TrackDescriptionReader, RejectsTextThatIsNotJson) {
    // The text stops after a key, so parsing itself fails. The failure must come back as an
    // ordinary error result with a fixed message, not as an exception from the JSON library.
    const auto read = zrv::TrackDescriptionReader::Read("{\"name\": ");
    EXPECT_FALSE(read);
    EXPECT_EQ(read.Error(), "not valid JSON");
}

}  // namespace
