#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/VehicleType.h"
#include "engine/math/Vector3.h"

namespace zrv {

// One track as its description file states it (see docs/tracks.md). Headings are degrees about the
// vertical axis: 0 looks along +z, 90 along +x (a positive turn is a right turn).
struct TrackDescription {
    // A stretch of the lap's centre line: a straight when Turn is 0, else an arc of Radius turning by
    // Turn degrees (positive right, negative left).
    struct Segment {
        float Length = 0.0f;
        float Turn = 0.0f;
        float Radius = 0.0f;
        // Speed factor of the nodes on this stretch (the node at its start included).
        float Speed = 1.0f;
        // Largest gap between two nodes on this stretch.
        float Spacing = 0.0f;
    };

    struct Waypoint {
        engine::Vector3 Position{};
        float Speed = 1.0f;
    };

    struct Pose {
        engine::Vector3 Position{};
        float Heading = 0.0f;
    };

    struct Camera {
        std::string Name;
        engine::Vector3 Position{};
        engine::Vector3 LookAt{};
        float FieldOfView = 60.0f;
        // A chase camera: it rides a follow rig at its offset from `LookAt` and looks at the followed car.
        bool IsFollow = false;
    };

    // A pit lane on the left of the lap's last straight, the spawn point and the lead-in on it: new cars
    // start off the lap and join it by a slip road through an opening in the left barrier.
    struct PitLane {
        // From the lap's centre line to the pit lane's.
        float Offset = 0.0f;
        float Width = 0.0f;
        // Metres before the finish line where the slip road's centre line meets the road's left edge.
        float Join = 0.0f;
        // Of the slip road to the lap, degrees.
        float Angle = 30.0f;
        // Of the pit lane's straight, behind the slip road.
        float Length = 0.0f;
        // Speed factor of the lead-in's waypoints.
        float Speed = 0.6f;
    };

    static constexpr float DEFAULT_STRAIGHT_SPACING = 10.0f;
    static constexpr float DEFAULT_TURN_SPACING = 6.0f;
    static constexpr float DEFAULT_BARRIER_HEIGHT = 1.2f;
    static constexpr float DEFAULT_BARRIER_THICKNESS = 0.6f;
    static constexpr float DEFAULT_GROUND_MARGIN = 40.0f;
    static constexpr float DEFAULT_FINISH_LINE_DEPTH = 1.0f;
    static constexpr float DEFAULT_FINISH_LINE_HEIGHT = 3.0f;

    std::string Name;
    zrv::VehicleType VehicleType = zrv::VehicleType::Undefined;
    std::string Icon;
    // Road width between the inner faces of the two barriers.
    float Width = 0.0f;
    float BarrierHeight = DEFAULT_BARRIER_HEIGHT;
    float BarrierThickness = DEFAULT_BARRIER_THICKNESS;
    // Flat ground beyond the lap's bounding box, on every side.
    float GroundMargin = DEFAULT_GROUND_MARGIN;
    // The lap starts (node 0, the finish line) here and must end here.
    Pose LoopStart{};
    std::vector<Segment> Loop;
    // The lead-in from the spawn point; the vehicles head for node 0 after its last waypoint.
    std::vector<Waypoint> StartingPath;
    Pose SpawnPoint{};
    // When set, it gives the spawn point and the lead-in (the two above stay empty).
    std::optional<PitLane> Pit;
    std::vector<Camera> Cameras;
    float FinishLineDepth = DEFAULT_FINISH_LINE_DEPTH;
    float FinishLineHeight = DEFAULT_FINISH_LINE_HEIGHT;
};

}  // namespace zrv
