#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include "engine/EngineFwd.h"
#include "engine/reactive/DisposableBag.h"
#include "world/Bolide.h"
#include "world/Buggy.h"
#include "world/Car.h"
#include "world/Musclecar.h"
#include "world/SUV.h"

namespace zrv {

class IVehicleGameServices;
class IVehicleLocations;
class Location;
struct GamePausedSignal;
struct LocationChangedSignal;
struct VehicleDestroyedSignal;

// Keeps the current location populated with as many vehicles as its cars level allows: restores the
// vehicles saved for a location when it is first shown, spawns new ones one at a time at the spawn point
// (at most one every COOLDOWN_SECONDS, only when the spawn zone is clear), replaces destroyed vehicles and
// writes the current vehicles into the location's progress record when the game is paused. Vehicles come
// from the factory of the location's vehicle type. Created by the game controller when the game scene
// starts; lives as long as the scene. Main thread only.
class VehiclesManager final {
  public:
    // The engine runs the per-frame watch and the cooldown, and counts the frames a retry waits.
    using Dependencies =
        std::tuple<Buggy::Factory&, Car::Factory&, SUV::Factory&, Musclecar::Factory&, Bolide::Factory&,
                   IVehicleLocations&, IVehicleGameServices&, engine::Engine&>;

    static constexpr float COOLDOWN_SECONDS = 2.0f;
    static constexpr float SPAWN_ZONE_RADIUS = 10.0f;
    static constexpr size_t VEHICLES_IN_ZONE_BUFFER = 50;

    VehiclesManager(Buggy::Factory& buggyFactory, Car::Factory& carFactory, SUV::Factory& suvFactory,
                    Musclecar::Factory& musclecarFactory, Bolide::Factory& bolideFactory,
                    IVehicleLocations& locations, IVehicleGameServices& gameState, engine::Engine& engine);
    ~VehiclesManager();
    VehiclesManager(const VehiclesManager&) = delete;
    VehiclesManager& operator=(const VehiclesManager&) = delete;

    // Restores the current location's saved vehicles, starts the cars-level watch and subscribes to the
    // signals.
    void Construct(engine::SignalBus& signalBus);

    [[nodiscard]] bool IsCooldown() const { return _isCooldown; }
    Vehicle* LastSpawnedVehicle() const { return _lastSpawnedVehicle; }

  private:
    void LoadInitialVehicles();
    void TrySpawnVehicle();
    void RetryNextFrame();
    void OnFrame();
    void OnLocationChanged(const LocationChangedSignal& signal);
    void OnVehicleDestroyed(const VehicleDestroyedSignal& signal);
    void OnGamePaused();
    Vehicle* CreateVehicle(const VehicleSpawnData& carData);
    int32_t PreviousCarColorIndex() const;

    Buggy::Factory& _buggyFactory;
    Car::Factory& _carFactory;
    SUV::Factory& _SUVFactory;
    Musclecar::Factory& _musclecarFactory;
    Bolide::Factory& _bolideFactory;
    IVehicleLocations& _locations;
    IVehicleGameServices& _gameState;
    engine::Engine& _engine;

    bool _isCooldown = false;
    uint32_t _vehiclesLayerMask = 0;
    std::vector<engine::Collider*> _vehiclesInZone;
    Vehicle* _lastSpawnedVehicle = nullptr;
    int32_t _lastCarsLevel = 0;
    // A retry asked for in frame _retryFrame runs in a later frame. Every pending retry is the same check,
    // so they are folded into one flag rather than queued as calls (no allocation while a zone is blocked).
    bool _isRetryPending = false;
    uint64_t _retryFrame = 0;
    engine::Subscription _cooldownTimer;
    engine::DisposableBag _disposables;
};

}  // namespace zrv
