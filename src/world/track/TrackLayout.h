#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/core/Result.h"
#include "engine/math/Vector3.h"
#include "world/track/TrackDescription.h"

namespace zrv {

// The geometry a track description stands for: the lap's waypoints, its centre line sampled finely
// (for barriers, ground and the road drawing) and its extent. Built once per description; checks the
// shape as a whole: the lap closes, no corner is tighter than the road allows, the road does not run
// into itself, and the spawn point and the lead-in lie on the road.
struct TrackLayout {
    // A point of the centre line with the heading there (degrees) and its distance from the lap start.
    struct Sample {
        engine::Vector3 Position{};
        float Heading = 0.0f;
        float Distance = 0.0f;
    };

    // Largest gap between two centre-line samples.
    static constexpr float SAMPLE_STEP = 1.0f;
    // How far the lap's end may be from its start, in metres and degrees.
    static constexpr float CLOSURE_DISTANCE = 0.5f;
    static constexpr float CLOSURE_HEADING = 1.0f;
    // Room kept between a vehicle's spawn or lead-in waypoint and the barrier.
    static constexpr float ROAD_CLEARANCE = 1.0f;

    // The pit lane built from TrackDescription::PitLane, in the track's space.
    struct PitLane {
        // Its centre line, open: from the closed back end along the straight and the slip road to a little
        // inside the lap's road.
        std::vector<Sample> Line;
        float Width = 0.0f;
        // The lap distances between which the left barrier is open for the slip road.
        float GapFrom = 0.0f;
        float GapTo = 0.0f;
        // Centre lines of its walls (open polylines), each `BarrierThickness` thick.
        std::vector<std::vector<engine::Vector3>> Walls;
        // The lead-in waypoint at which joining cars wait, and the box that must be free of other cars
        // first: the lap's left lane upstream of the join and the mouth of the slip road.
        int HoldNode = 0;
        engine::Vector3 MergeCentre{};
        engine::Vector3 MergeHalfExtents{};
        float MergeHeading = 0.0f;
    };

    // Kept between the spawn point and the lap's road: more than the spawn zone's 10 m radius, so that no
    // car on the lap ever holds a spawn back.
    static constexpr float SPAWN_CLEARANCE = 11.0f;

    // Lap waypoints in driving order; node 0 is the lap start (the finish line).
    std::vector<TrackDescription::Waypoint> Nodes;
    // Closed: the last sample is followed by the first.
    std::vector<Sample> CentreLine;
    float Length = 0.0f;
    float Width = 0.0f;
    float GroundHeight = 0.0f;
    // Where new vehicles start and their lead-in: the description's, or the pit lane's.
    TrackDescription::Pose SpawnPoint{};
    std::vector<TrackDescription::Waypoint> StartingPath;
    std::optional<PitLane> Pit;
    // Extent of the road with its barriers (x and z; y is the ground height).
    engine::Vector3 BoundsMin{};
    engine::Vector3 BoundsMax{};

    static engine::Result<TrackLayout> Build(const TrackDescription& description);

    // Horizontal distance from `point` to the closed centre line.
    float DistanceToCentreLine(const engine::Vector3& point) const;
    // Horizontal distance from `point` to the nearest road, lap or pit lane, counted as a distance from the
    // lap's centre line (so that half the lap's width is the edge of either road).
    float DistanceToRoad(const engine::Vector3& point) const;
    // Whether the left barrier is open at lap distance `distance`.
    bool IsInBarrierGap(float distance) const {
        return Pit && distance > Pit->GapFrom && distance < Pit->GapTo;
    }
    // A stretch of lap distances.
    struct Span {
        float From = 0.0f;
        float To = 0.0f;
    };
    // The parts of [from, to] along which the left barrier stands: all of it, or what the pit lane's
    // opening leaves (one part or two, none when the opening covers it). Returns how many.
    int LeftBarrierSpans(float from, float to, std::array<Span, 2>& spans) const;

    // Unit vectors along and to the right of a heading in degrees.
    static engine::Vector3 Forward(float heading);
    static engine::Vector3 Right(float heading);
};

}  // namespace zrv
