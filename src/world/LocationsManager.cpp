/*
 * Switches the game scene between tracks and keeps each track's progress record in the portfolio.
 * A load puts the current track away, then wakes the named one from the map of created tracks or
 * builds it from its template, and only then saves the choice and announces it. Record lookups go
 * through GetMapData, which creates what is missing, so callers always work with a record.
 * Construct has to run before Awake, which already uses the portfolio.
 */
#include "world/LocationsManager.h"

#include <algorithm>
#include <cstdint>

#include "balance/GameBalance.h"
#include "balance/GameBalanceConfig.h"
#include "common/Signals.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/signals/SignalBus.h"
#include "portfolio/MapToken.h"
#include "portfolio/PortfolioManager.h"
#include "world/ILocationMusic.h"
#include "world/Location.h"
#include "world/Vehicle.h"

namespace zrv {

void LocationsManager::Construct(engine::SignalBus& signalBus, engine::Container& container,
                                 PortfolioManager& portfolio, ILocationMusic* music) {
    _signalBus = &signalBus;
    _container = &container;
    _portfolio = &portfolio;
    _music = music;
}

void LocationsManager::InjectDependencies(engine::Container& container) {
    container.Call(this, &LocationsManager::Construct);
}

// GetMapData is called for its side effect: it stores a new record where there is none, and the
// result is dropped.
void LocationsManager::Awake() {
    for (const LocationTemplate& location : Locations) {
        GetMapData(location.LocationName);
    }
}

int LocationsManager::GetLocationIndex(std::string_view locationName) const {
    for (size_t i = 0; i < Locations.size(); ++i) {
        if (Locations[i].LocationName == locationName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const LocationTemplate* LocationsManager::FindTemplate(std::string_view locationName) const {
    const int index = GetLocationIndex(locationName);
    // The pointer leads into Locations, so it holds only as long as that list is not changed.
    return index < 0 ? nullptr : &Locations[static_cast<size_t>(index)];
}

void LocationsManager::LoadLocation(const std::string& locationName) {
    // This comes before the lookup, so loading the track already on screen suspends its vehicles
    // and then resumes them through the map.
    PutAwayCurrentLocation();
    // A name no template bears gives -1, for which the music player has no clip.
    if (_music != nullptr) {
        _music->PlayLocationMusic(GetLocationIndex(locationName));
    }

    bool isFirstLoad = false;
    if (const auto created = _instantiatedMaps.find(locationName); created != _instantiatedMaps.end()) {
        // A track created earlier is reused with its vehicles; nothing is instantiated again.
        _currentLocation = created->second;
        _currentLocation->GetGameObject().SetActive(true);
        for (Vehicle* vehicle : _currentLocation->ActiveVehicles) {
            vehicle->SetSuspended(false);
        }
    } else {
        const LocationTemplate* locationTemplate = FindTemplate(locationName);
        if (locationTemplate == nullptr) {
            engine::Log::Error("{}{}", NO_MAP_MESSAGE, locationName);
            return;
        }
        if (!CreateLocation(*locationTemplate)) {
            return;
        }
        isFirstLoad = true;
    }

    // Both failure paths have returned by now, so the saved last location is one that could be
    // shown.
    _portfolio->SetLastOpenedLocation(locationName);
    _portfolio->Save();
    // Fired last, so that listeners already find the new CurrentLocation and the stored name.
    _signalBus->Fire(LocationChangedSignal{isFirstLoad});
}

void LocationsManager::PutAwayCurrentLocation() {
    if (_currentLocation == nullptr) {
        return;
    }
    _currentLocation->GetGameObject().SetActive(false);
    for (Vehicle* vehicle : _currentLocation->ActiveVehicles) {
        vehicle->SetSuspended(true);
    }
    // The record of the track being left is stored and saved before the next track is looked up,
    // so it is kept even if that load fails.
    _portfolio->UpdateMapData(_currentLocation->MapData);
    _portfolio->Save();
}

bool LocationsManager::CreateLocation(const LocationTemplate& locationTemplate) {
    engine::GameObject& object = _container->InstantiateTemplate(locationTemplate.Template, &GetGameObject());
    Location* location = object.GetComponent<Location>();
    if (location == nullptr) {
        // A template without its track component is a build fault, not a player's situation.
        engine::Log::Error("Location template {} builds no Location", locationTemplate.LocationName);
        // The object was already instantiated under this manager and would stay in the scene. The
        // current track and the map have not been touched yet.
        GetScene().Destroy(object);
        return false;
    }
    _currentLocation = location;
    location->MapData = GetMapData(locationTemplate.LocationName);
    // The flag is set on the first creation only, so the record is written back just when it
    // changes.
    if (!location->MapData->IsEverOpenedByPlayer) {
        location->MapData->IsEverOpenedByPlayer = true;
        _portfolio->UpdateMapData(location->MapData);
    }
    // The game controller switches one of them on.
    for (engine::Camera* camera : location->Cameras) {
        camera->GetGameObject().SetActive(false);
    }
    // Entered only after a successful build, so a template that failed is tried again on the next
    // load.
    _instantiatedMaps.emplace(locationTemplate.LocationName, location);
    return true;
}

float LocationsManager::GetLocationProgress(const std::string& locationName) {
    const std::shared_ptr<MapToken> record = GetMapData(locationName);
    // Without the table the new-record maxima apply.
    const GameBalance& balance = GameBalanceConfig::MainOrDefaults();
    // Summed in 64 bits: four levels or maxima near the int range (a damaged save or sheet) would overflow.
    const int64_t levels =
        int64_t{record->RewardLevel} + record->CarsLevel + record->DurabilityLevel + record->SpeedLevel;
    // Converting the first operand is enough: the sum runs from left to right, so each later
    // addition is also done in 64 bits.
    const int64_t maxima = int64_t{balance.MaxCarLevels} + balance.MaxRewardLevels +
                           balance.MaxDurabilityLevels + balance.MaxSpeedLevels;
    // Keeps the division below from a zero or negative divisor.
    if (maxima <= 0) {
        engine::Log::Error("Location progress of {}: the upgrade maxima add up to {}", locationName, maxima);
        return 0.0f;
    }
    // Levels 3, 2, 1 and 4 against four maxima of 10 give 10 / 40 = 0.25; levels beyond the maxima
    // are held at 1.
    return std::clamp(static_cast<float>(levels) / static_cast<float>(maxima), 0.0f, 1.0f);
}

std::shared_ptr<MapToken> LocationsManager::GetMapData(const std::string& locationName) {
    // An empty pointer means that the portfolio has no record of this name.
    if (std::shared_ptr<MapToken> record = _portfolio->GetMapData(locationName)) {
        return record;
    }
    std::shared_ptr<MapToken> record = MapToken::CreateNew(locationName);
    _portfolio->UpdateMapData(record);
    _portfolio->Save();
    return record;
}

}  // namespace zrv
