#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EngineFwd.h"
#include "engine/scene/Component.h"
#include "world/track/LocationTemplate.h"

namespace zrv {

class ILocationMusic;
class Location;
class PortfolioManager;
struct MapToken;

// The tracks of the game scene: the ordered location templates, the tracks created from them (kept,
// put away while another is shown, never destroyed), their progress records in the player portfolio,
// the location music and the location-changed announcement. One per game scene; main thread only.
class LocationsManager : public engine::Component {
  public:
    static constexpr const char* NO_MAP_MESSAGE = "There is no map with name ";

    // Scene data: the location templates; the position in this list is the location number.
    std::vector<LocationTemplate> Locations;

    // The track on screen; null until the first load.
    Location* CurrentLocation() const { return _currentLocation; }

    // The position of the first template of exactly that name, or -1.
    int GetLocationIndex(std::string_view locationName) const;
    // Puts the current track away and shows the named one, creating it on its first load; fires
    // LocationChangedSignal. A name no template bears is logged and shows nothing new.
    void LoadLocation(const std::string& locationName);
    // Sum of the track's four upgrade levels over the sum of their maxima, held to 0 to 1 (levels and
    // maxima are summed in 64 bits). Creates and saves the track's record when it has none.
    float GetLocationProgress(const std::string& locationName);

    // The music player is optional (no music without one).
    void Construct(engine::SignalBus& signalBus, engine::Container& container, PortfolioManager& portfolio,
                   ILocationMusic* music);
    void InjectDependencies(engine::Container& container) override;
    // Gives every template a progress record in the portfolio.
    void Awake() override;

  private:
    // The portfolio's record of that name; a new one (stored and saved) when there is none.
    std::shared_ptr<MapToken> GetMapData(const std::string& locationName);
    const LocationTemplate* FindTemplate(std::string_view locationName) const;
    void PutAwayCurrentLocation();
    [[nodiscard]] bool CreateLocation(const LocationTemplate& locationTemplate);

    engine::SignalBus* _signalBus = nullptr;
    engine::Container* _container = nullptr;
    PortfolioManager* _portfolio = nullptr;
    ILocationMusic* _music = nullptr;

    Location* _currentLocation = nullptr;
    // Created tracks by name (exact comparison); owned by the scene under this manager's object.
    std::map<std::string, Location*, std::less<>> _instantiatedMaps;
};

}  // namespace zrv
