/*
 * Connects a track's finish line and its effect to the signal bus. Awake reads the scene data and
 * the injected services once, so SetFinishLine and Construct have to run before it; a collider or
 * bus set later gets no listener. After that, trigger entries go out as signals, and incoming
 * booster signals drive the effect.
 */
#include "world/Location.h"

#include "common/Signals.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/signals/SignalBus.h"
#include "world/IVehicleGameServices.h"
#include "world/Vehicle.h"
#include "world/VehicleSignals.h"

namespace zrv {

void Location::SetFinishLine(engine::Collider* finishLine, engine::GameObject* finishLineEffect) {
    _finishLine = finishLine;
    _finishLineEffect = finishLineEffect;
}

void Location::Construct(engine::SignalBus& signalBus, IVehicleGameServices* gameServices) {
    _signalBus = &signalBus;
    _gameServices = gameServices;
}

void Location::InjectDependencies(engine::Container& container) {
    container.Call(this, &Location::Construct);
}

void Location::Awake() {
    // A booster may already be running when the track is created, and the signal only reports
    // changes, so the first state is asked for here.
    const bool isExperienceRunning =
        _gameServices != nullptr && _gameServices->BoosterRemainingSeconds(BoosterType::Experience) > 0.0f;
    if (_finishLineEffect != nullptr) {
        _finishLineEffect->SetActive(isExperienceRunning);
    }
    if (_finishLine != nullptr) {
        _finishLineSubscription = _finishLine->AddTriggerEnterListener(
            [this](engine::Collider& other) { OnFinishLineEntered(other); });
    }
    if (_signalBus != nullptr) {
        _boosterSubscription = _signalBus->Subscribe<BoosterStateChangedSignal>(
            [this](const BoosterStateChangedSignal& signal) { OnBoosterStateChanged(signal); });
    }
}

void Location::OnFinishLineEntered(engine::Collider& other) {
    // The finish line is listened to even when there is no bus, so the bus is checked again here.
    if (!other.CompareTag(VEHICLE_TAG) || _signalBus == nullptr) {
        return;
    }
    // The collider may sit on a child object of the vehicle, hence the search up through the
    // parents.
    Vehicle* vehicle = other.GetGameObject().GetComponentInParent<Vehicle>();
    if (vehicle == nullptr) {
        // A tagged collider outside any vehicle is a scene fault; a signal without a vehicle would be worse.
        engine::Log::Error("Finish line of {} crossed by {} that belongs to no vehicle", LocationName,
                           other.GetGameObject().Name());
        return;
    }
    _signalBus->Fire(FinishLineCrossedSignal{vehicle});
}

void Location::OnBoosterStateChanged(const BoosterStateChangedSignal& signal) {
    if (signal.BoosterType == BoosterType::Experience) {
        SetEffectShown(signal.IsBoosterActive);
    }
}

void Location::SetEffectShown(bool isShown) {
    // Repeated signals with the same state leave the object untouched.
    if (_finishLineEffect != nullptr && _finishLineEffect->IsActiveSelf() != isShown) {
        _finishLineEffect->SetActive(isShown);
    }
}

}  // namespace zrv
