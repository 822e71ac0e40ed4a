#pragma once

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

    // Lap waypoints in driving order; node 0 is the lap start (the finish line).
    std::vector<TrackDescription::Waypoint> Nodes;
    // Closed: the last sample is followed by the first.
    std::vector<Sample> CentreLine;
    float Length = 0.0f;
    float Width = 0.0f;
    float GroundHeight = 0.0f;
    // Extent of the road with its barriers (x and z; y is the ground height).
    engine::Vector3 BoundsMin{};
    engine::Vector3 BoundsMax{};

    static engine::Result<TrackLayout> Build(const TrackDescription& description);

    // Horizontal distance from `point` to the closed centre line.
    float DistanceToCentreLine(const engine::Vector3& point) const;

    // Unit vectors along and to the right of a heading in degrees.
    static engine::Vector3 Forward(float heading);
    static engine::Vector3 Right(float heading);
};

}  // namespace zrv
