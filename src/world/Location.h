#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/VehicleType.h"
#include "engine/EngineFwd.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace zrv {

class IVehicleGameServices;
class Path;
class Vehicle;
struct MapToken;
struct BoosterStateChangedSignal;

// One racing track on the scene: its path, spawn point, cameras, finish line and the vehicles racing on
// it. Turns every collider tagged "Vehicle" that enters the finish line into a FinishLineCrossedSignal
// for the vehicle it belongs to, and shows the finish-line effect while the Experience booster runs.
// Built from a track description (TrackLoader); the locations manager creates it, keeps it and ties it
// to its progress record. Main thread only.
class Location : public engine::Component {
  public:
    static constexpr const char* VEHICLE_TAG = "Vehicle";

    // Key of the track's balance row and of its progress record.
    std::string LocationName;
    zrv::VehicleType VehicleType = zrv::VehicleType::Undefined;
    // Name of the track's picture on the global map.
    std::string LocationIcon;
    // Where new vehicles are placed (position and heading).
    engine::GameObject* CarSpawnPoint = nullptr;
    zrv::Path* Path = nullptr;
    // Cycled by the game controller; all off after the track is created.
    std::vector<engine::Camera*> Cameras;
    // The vehicles racing here, alive or dying, in creation order (kept by the vehicle spawner).
    std::vector<Vehicle*> ActiveVehicles;
    // The track's progress record: the same object the player portfolio holds.
    std::shared_ptr<MapToken> MapData;

    // Scene data: the finish line's trigger volume and the effect shown on it.
    void SetFinishLine(engine::Collider* finishLine, engine::GameObject* finishLineEffect);
    engine::Collider* FinishLine() const { return _finishLine; }
    engine::GameObject* FinishLineEffect() const { return _finishLineEffect; }

    // The boosters service is optional: without it the effect starts hidden and follows the signals.
    void Construct(engine::SignalBus& signalBus, IVehicleGameServices* gameServices);
    void InjectDependencies(engine::Container& container) override;
    // Start-up: the effect's first state, the finish-line and booster subscriptions.
    void Awake() override;

  private:
    void OnFinishLineEntered(engine::Collider& other);
    void OnBoosterStateChanged(const BoosterStateChangedSignal& signal);
    void SetEffectShown(bool isShown);

    engine::Collider* _finishLine = nullptr;
    engine::GameObject* _finishLineEffect = nullptr;
    engine::SignalBus* _signalBus = nullptr;
    IVehicleGameServices* _gameServices = nullptr;
    engine::Subscription _finishLineSubscription;
    engine::Subscription _boosterSubscription;
};

}  // namespace zrv
