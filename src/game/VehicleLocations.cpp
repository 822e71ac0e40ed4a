/*
 * Gives vehicle code the tracks' fields: the current track comes from the locations manager, the
 * rest is read from the Location passed in, and changed map records go to the portfolio. The
 * vehicle lists are returned by reference, so a change to them changes the track or its record.
 */
#include "game/VehicleLocations.h"

#include "engine/scene/GameObject.h"
#include "portfolio/MapToken.h"
#include "portfolio/PortfolioManager.h"
#include "world/Location.h"
#include "world/LocationsManager.h"

namespace zrv {

VehicleLocations::VehicleLocations(LocationsManager& locations, PortfolioManager& portfolio)
    : _locations(locations), _portfolio(portfolio) {}

Location* VehicleLocations::CurrentLocation() const {
    return _locations.CurrentLocation();
}

VehicleType VehicleLocations::VehicleTypeOf(const Location& location) const {
    return location.VehicleType;
}

const engine::Transform& VehicleLocations::CarSpawnPointOf(const Location& location) const {
    // A track without its spawn point object spawns at the track's origin.
    const engine::GameObject& point =
        location.CarSpawnPoint != nullptr ? *location.CarSpawnPoint : location.GetGameObject();
    return point.GetTransform();
}

Path* VehicleLocations::PathOf(const Location& location) const {
    return location.Path;
}

std::vector<Vehicle*>& VehicleLocations::ActiveVehiclesOf(Location& location) const {
    return location.ActiveVehicles;
}

std::optional<std::vector<VehicleToken>>& VehicleLocations::SavedVehiclesOf(Location& location) const {
    // The record is made on first need, with no vehicle list yet, and stays on the location;
    // handing it to the portfolio is left to UpdateMapData.
    if (!location.MapData) {
        location.MapData = MapToken::CreateNew(location.LocationName);
    }
    return location.MapData->Vehicles;
}

void VehicleLocations::UpdateMapData(Location& location) {
    if (location.MapData) {
        _portfolio.UpdateMapData(location.MapData);
    }
}

}  // namespace zrv
