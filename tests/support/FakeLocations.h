/*
 * Stands in for the game's locations with plain Track records that a test fills and inspects
 * directly. A test adds tracks, picks the current one and passes handles to the code under test;
 * the accessors turn each handle back into its record through Of. A handle is not a real Location,
 * so dereferencing it as one is undefined.
 */
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "engine/scene/GameObject.h"
#include "world/IVehicleLocations.h"

namespace zrv_test {

// Tracks as plain records behind IVehicleLocations. The Location handles it gives out are the records'
// addresses: the code under test only ever hands them back to these accessors.
class FakeLocations : public zrv::IVehicleLocations {
  public:
    struct Track {
        zrv::VehicleType Type = zrv::VehicleType::Car;
        engine::GameObject* SpawnPoint = nullptr;
        std::vector<zrv::Vehicle*> ActiveVehicles;
        // Empty optional means nothing was saved, which differs from a saved list with no
        // vehicles.
        std::optional<std::vector<zrv::VehicleToken>> SavedVehicles;
        int MapDataUpdates = 0;
    };

    // Keeps only the spawn point's address, so that object must outlive the track's use.
    Track& AddTrack(engine::GameObject& spawnPoint, zrv::VehicleType type = zrv::VehicleType::Car) {
        Track& track = _tracks.emplace_back();
        track.Type = type;
        track.SpawnPoint = &spawnPoint;
        return track;
    }
    static zrv::Location* Handle(Track& track) { return reinterpret_cast<zrv::Location*>(&track); }
    void SetCurrent(Track* track) { _current = track; }

    zrv::Location* CurrentLocation() const override {
        return _current != nullptr ? Handle(*_current) : nullptr;
    }
    zrv::VehicleType VehicleTypeOf(const zrv::Location& location) const override { return Of(location).Type; }
    const engine::Transform& CarSpawnPointOf(const zrv::Location& location) const override {
        return Of(location).SpawnPoint->GetTransform();
    }
    zrv::Path* PathOf(const zrv::Location&) const override { return nullptr; }
    std::vector<zrv::Vehicle*>& ActiveVehiclesOf(zrv::Location& location) const override {
        return Of(location).ActiveVehicles;
    }
    std::optional<std::vector<zrv::VehicleToken>>& SavedVehiclesOf(zrv::Location& location) const override {
        return Of(location).SavedVehicles;
    }
    // Saves nothing; it only counts the call for the test to check.
    void UpdateMapData(zrv::Location& location) override { ++Of(location).MapDataUpdates; }

  private:
    static Track& Of(const zrv::Location& location) {
        return *reinterpret_cast<Track*>(const_cast<zrv::Location*>(&location));
    }

    // A deque keeps its elements in place when it grows at the end, so earlier Track references
    // and handles stay valid after AddTrack.
    std::deque<Track> _tracks;
    Track* _current = nullptr;
};

}  // namespace zrv_test
