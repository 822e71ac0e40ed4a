#pragma once

#include <tuple>

#include "world/IVehicleLocations.h"

namespace zrv {

class LocationsManager;
class PortfolioManager;

// What vehicle spawning and the follow camera read of the tracks, over the locations manager and the
// player portfolio.
class VehicleLocations final : public IVehicleLocations {
  public:
    using Dependencies = std::tuple<LocationsManager&, PortfolioManager&>;

    VehicleLocations(LocationsManager& locations, PortfolioManager& portfolio);

    Location* CurrentLocation() const override;
    VehicleType VehicleTypeOf(const Location& location) const override;
    const engine::Transform& CarSpawnPointOf(const Location& location) const override;
    Path* PathOf(const Location& location) const override;
    std::vector<Vehicle*>& ActiveVehiclesOf(Location& location) const override;
    std::optional<std::vector<VehicleToken>>& SavedVehiclesOf(Location& location) const override;
    void UpdateMapData(Location& location) override;

  private:
    LocationsManager& _locations;
    PortfolioManager& _portfolio;
};

}  // namespace zrv
