#pragma once

namespace zrv {

// One vehicle as it stood when the game was last paused on its location; a record of the save file.
struct VehicleToken {
    // Waypoint the vehicle was driving towards.
    int NextWaypointIndex = 0;
    // True when NextWaypointIndex is on the location's starting path rather than the lap path.
    bool IsOnStartingPath = false;
    float PositionX = 0.0f;
    float PositionY = 0.0f;
    float PositionZ = 0.0f;
    // Heading about the vertical axis in degrees, 0 to 360.
    float RotationY = 0.0f;

    bool operator==(const VehicleToken&) const = default;
};

}  // namespace zrv
