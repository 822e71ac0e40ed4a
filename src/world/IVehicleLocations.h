#pragma once

#include <optional>
#include <vector>

#include "common/VehicleType.h"
#include "engine/EngineFwd.h"
#include "portfolio/VehicleToken.h"

namespace zrv {

class Location;
class Path;
class Vehicle;

// The track side that vehicle spawning and the follow camera read: the location on screen and, for any
// location, what spawning needs of it. The composition root binds it over the locations manager; a
// Location is only ever handed back to these accessors. Main thread only.
class IVehicleLocations {
  public:
    virtual ~IVehicleLocations() = default;

    // The location on screen; null before the first load.
    virtual Location* CurrentLocation() const = 0;
    virtual VehicleType VehicleTypeOf(const Location& location) const = 0;
    // Where new vehicles are placed (position and heading).
    virtual const engine::Transform& CarSpawnPointOf(const Location& location) const = 0;
    virtual Path* PathOf(const Location& location) const = 0;
    // The vehicles racing there, alive or dying, in creation order.
    virtual std::vector<Vehicle*>& ActiveVehiclesOf(Location& location) const = 0;
    // The vehicles its progress record holds (none until a pause wrote them).
    virtual std::optional<std::vector<VehicleToken>>& SavedVehiclesOf(Location& location) const = 0;
    // Stores the location's progress record in the player portfolio.
    virtual void UpdateMapData(Location& location) = 0;
};

}  // namespace zrv
