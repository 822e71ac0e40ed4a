#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "portfolio/VehicleToken.h"

namespace zrv {

// Progress on one location; a record of the save file. The location on screen and the portfolio hold
// the same object, so writes through either are portfolio changes. Main thread only.
struct MapToken {
    // The location's name; the key of the record.
    std::string MapName;
    // Upgrade levels. A new record, and one read from a file without the key, starts at 1; a default-made
    // token holds 0.
    int RewardLevel = 0;
    int CarsLevel = 0;
    int DurabilityLevel = 0;
    int SpeedLevel = 0;
    bool IsEverOpenedByPlayer = false;
    // Vehicles present when the game was last paused there; none until a pause wrote them.
    std::optional<std::vector<VehicleToken>> Vehicles;

    // The record of a location seen for the first time: every level 1, never opened, no vehicles.
    static std::shared_ptr<MapToken> CreateNew(std::string mapName);

    bool operator==(const MapToken&) const = default;
};

}  // namespace zrv
