/*
 * Fills the current location with vehicles by running one check, TrySpawnVehicle, from several
 * triggers: construction, a changed cars level, a destroyed vehicle, a location change, the end of
 * the cooldown and a retry in a later frame. The check reads the location's active list, reached
 * through _locations and edited in place here. Restoring saved vehicles goes first, because it is
 * refused once that list holds anything. Pausing turns the same list into tokens, which a later
 * restore reads.
 */
#include "world/VehiclesManager.h"

#include <algorithm>

#include "common/GameLayers.h"
#include "common/Signals.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/signals/SignalBus.h"
#include "engine/time/Scheduler.h"
#include "world/IVehicleAI.h"
#include "world/IVehicleGameServices.h"
#include "world/IVehicleLocations.h"
#include "world/VehicleSignals.h"

namespace zrv {

VehiclesManager::VehiclesManager(Buggy::Factory& buggyFactory, Car::Factory& carFactory,
                                 SUV::Factory& suvFactory, Musclecar::Factory& musclecarFactory,
                                 Bolide::Factory& bolideFactory, IVehicleLocations& locations,
                                 IVehicleGameServices& gameState, engine::Engine& engine)
    : _buggyFactory(buggyFactory),
      _carFactory(carFactory),
      _SUVFactory(suvFactory),
      _musclecarFactory(musclecarFactory),
      _bolideFactory(bolideFactory),
      _locations(locations),
      _gameState(gameState),
      _engine(engine) {}

VehiclesManager::~VehiclesManager() = default;

void VehiclesManager::Construct(engine::SignalBus& signalBus) {
    _vehiclesLayerMask = GameLayers::VEHICLES_MASK;
    // The overlap query writes into this buffer, so it gets its size before the first
    // TrySpawnVehicle below.
    _vehiclesInZone.assign(VEHICLES_IN_ZONE_BUFFER, nullptr);

    // Restored vehicles count towards the cars level: with 2 saved and a level of 3, the
    // TrySpawnVehicle below may add one. Spawning first would leave the active list non-empty and
    // the saved vehicles would be skipped.
    LoadInitialVehicles();

    // The cars-level watch reports once as it starts, then on every frame the level differs.
    _lastCarsLevel = _gameState.ActualCarsLevel();
    _disposables += _engine.GetScheduler().EveryFrame([this](float) { OnFrame(); });
    TrySpawnVehicle();

    _disposables += signalBus.Subscribe<VehicleDestroyedSignal>(
        [this](const VehicleDestroyedSignal& signal) { OnVehicleDestroyed(signal); });
    _disposables += signalBus.Subscribe<LocationChangedSignal>(
        [this](const LocationChangedSignal& signal) { OnLocationChanged(signal); });
    _disposables += signalBus.SubscribeNoArgs<GamePausedSignal>([this] { OnGamePaused(); });
}

void VehiclesManager::OnFrame() {
    const int32_t carsLevel = _gameState.ActualCarsLevel();
    const bool isLevelChanged = carsLevel != _lastCarsLevel;
    _lastCarsLevel = carsLevel;
    // A request made in frame 120 is due from frame 121 on, so a blocked check is not repeated
    // within the frame that asked for it.
    const bool isRetryDue = _isRetryPending && _engine.FrameCount() > _retryFrame;
    if (isRetryDue) {
        // Cleared before the check, because a check that finds the zone still blocked sets the
        // flag again; clearing it afterwards would drop that request.
        _isRetryPending = false;
    }
    if (isLevelChanged || isRetryDue) {
        TrySpawnVehicle();
    }
}

void VehiclesManager::RetryNextFrame() {
    _isRetryPending = true;
    _retryFrame = _engine.FrameCount();
}

void VehiclesManager::LoadInitialVehicles() {
    Location* location = _locations.CurrentLocation();
    if (location == nullptr) {
        return;
    }
    const std::optional<std::vector<VehicleToken>>& saved = _locations.SavedVehiclesOf(*location);
    std::vector<Vehicle*>& active = _locations.ActiveVehiclesOf(*location);
    // Restoring on top of active vehicles would double them, so a repeated call does nothing while
    // any are present.
    if (!saved || !active.empty()) {
        return;
    }
    // Every saved vehicle comes back, whatever the cooldown, the spawn zone or the cars level.
    for (const VehicleToken& token : *saved) {
        VehicleSpawnData data;
        data.Location = location;
        data.Path = _locations.PathOf(*location);
        data.Position = {token.PositionX, token.PositionY, token.PositionZ};
        // A token stores the heading only, so a vehicle saved while tilted comes back upright.
        data.Rotation = engine::Quaternion::Euler(0.0f, token.RotationY, 0.0f);
        data.PreviousCarColorIndex = PreviousCarColorIndex();
        data.PathNode = token.NextWaypointIndex;
        data.IsOnStartingPath = token.IsOnStartingPath;
        // Updated on each pass, so PreviousCarColorIndex gives the next vehicle the mesh index of
        // the one just restored.
        _lastSpawnedVehicle = CreateVehicle(data);
        if (_lastSpawnedVehicle != nullptr) {
            active.push_back(_lastSpawnedVehicle);
        }
    }
}

void VehiclesManager::TrySpawnVehicle() {
    if (_isCooldown) {
        return;  // the end of the cooldown tries again
    }
    Location* location = _locations.CurrentLocation();
    if (location == nullptr) {
        RetryNextFrame();
        return;
    }
    std::vector<Vehicle*>& active = _locations.ActiveVehiclesOf(*location);
    // No retry is needed when full: a changed level, a destroyed vehicle or a location change
    // calls this again. A level of 0 stops here even with an empty list.
    if (static_cast<int64_t>(active.size()) >= _gameState.ActualCarsLevel()) {
        return;
    }
    const engine::Transform& spawnPoint = _locations.CarSpawnPointOf(*location);
    engine::PhysicsWorld& world = engine::PhysicsWorld::Of(spawnPoint.Owner().GetScene());
    // Only the hit count matters. A blocked zone leaves the cooldown off, so the spawn can follow
    // in the first later frame that finds it clear.
    if (world.OverlapSphere(spawnPoint.Position(), SPAWN_ZONE_RADIUS, _vehiclesInZone, _vehiclesLayerMask) >
        0) {
        RetryNextFrame();
        return;
    }

    // Set before CreateVehicle and kept even if that returns null, so an Undefined vehicle type
    // logs its error about every 2 seconds rather than every frame.
    _isCooldown = true;
    VehicleSpawnData data;
    data.Location = location;
    data.Path = _locations.PathOf(*location);
    data.Position = spawnPoint.Position();
    data.Rotation = spawnPoint.Rotation();
    data.PreviousCarColorIndex = PreviousCarColorIndex();
    data.IsOnStartingPath = true;
    data.PathNode = 0;
    _lastSpawnedVehicle = CreateVehicle(data);
    if (_lastSpawnedVehicle != nullptr) {
        active.push_back(_lastSpawnedVehicle);
    }
    _cooldownTimer = _engine.GetScheduler().After(COOLDOWN_SECONDS, [this] {
        // Must be cleared first, or the check would return at once and the chain of spawns would
        // end.
        _isCooldown = false;
        TrySpawnVehicle();
    });
}

void VehiclesManager::OnLocationChanged(const LocationChangedSignal& signal) {
    if (signal.IsFirstLoad) {
        LoadInitialVehicles();
    }
    TrySpawnVehicle();
}

// Erases from the list of the vehicle's own location, which need not be the current one, before
// the check counts what is left. A vehicle missing from its list is ignored, but the check still
// runs.
void VehiclesManager::OnVehicleDestroyed(const VehicleDestroyedSignal& signal) {
    if (signal.Vehicle != nullptr && signal.Vehicle->Location() != nullptr) {
        std::vector<Vehicle*>& list = _locations.ActiveVehiclesOf(*signal.Vehicle->Location());
        const auto it = std::find(list.begin(), list.end(), signal.Vehicle);
        if (it != list.end()) {
            list.erase(it);
        }
    }
    TrySpawnVehicle();
}

void VehiclesManager::OnGamePaused() {
    Location* location = _locations.CurrentLocation();
    if (location == nullptr) {
        return;
    }
    std::vector<VehicleToken> tokens;
    const std::vector<Vehicle*>& active = _locations.ActiveVehiclesOf(*location);
    tokens.reserve(active.size());
    for (const Vehicle* vehicle : active) {
        const engine::Transform& transform = vehicle->GetGameObject().GetTransform();
        const engine::Vector3 position = transform.Position();
        VehicleToken token;
        token.PositionX = position.x;
        token.PositionY = position.y;
        token.PositionZ = position.z;
        token.RotationY = transform.EulerAngles().y;
        token.NextWaypointIndex = vehicle->AI().CurrentNode();
        token.IsOnStartingPath = vehicle->AI().IsOnStartingPath();
        tokens.push_back(token);
    }
    // Replaces the earlier list even when no vehicle is active, so vehicles destroyed since the
    // last pause do not come back.
    _locations.SavedVehiclesOf(*location) = std::move(tokens);
    _locations.UpdateMapData(*location);
}

// Needs a non-null carData.Location. Returns null for a type without a factory, and both callers
// then leave the active list alone.
Vehicle* VehiclesManager::CreateVehicle(const VehicleSpawnData& carData) {
    const VehicleType type = _locations.VehicleTypeOf(*carData.Location);
    switch (type) {
        case VehicleType::Buggy:
            return &_buggyFactory.Create(carData);
        case VehicleType::Car:
            return &_carFactory.Create(carData);
        case VehicleType::SUV:
            return &_SUVFactory.Create(carData);
        case VehicleType::Musclecar:
            return &_musclecarFactory.Create(carData);
        case VehicleType::Bolide:
            return &_bolideFactory.Create(carData);
        case VehicleType::Undefined:
            break;
    }
    engine::Log::Error("There is no vehicle with type {0}", ToString(type));
    return nullptr;
}

// Gives -1 when there is no previous vehicle: before the first one and after a failed creation,
// which leaves the pointer null.
int32_t VehiclesManager::PreviousCarColorIndex() const {
    return _lastSpawnedVehicle != nullptr ? _lastSpawnedVehicle->CurrentMeshIndex() : -1;
}

}  // namespace zrv
