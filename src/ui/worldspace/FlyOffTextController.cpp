/*
 * Turns finish-line signals into fly-off texts: Initialize subscribes, and each signal with a
 * vehicle makes the factory create one text.
 */
#include "ui/worldspace/FlyOffTextController.h"

#include "common/NumericsExtensions.h"
#include "common/Signals.h"
#include "economy/ActualGameState.h"
#include "engine/log/Log.h"
#include "engine/math/Color.h"
#include "engine/scene/GameObject.h"
#include "engine/signals/SignalBus.h"
#include "world/Vehicle.h"
#include "world/VehicleSignals.h"

namespace zrv {

FlyOffTextController::FlyOffTextController(ActualGameState& gameState, FlyOffText::Factory* factory,
                                           engine::SignalBus& signalBus)
    : _gameState(gameState), _factory(factory), _signalBus(signalBus) {}

void FlyOffTextController::Initialize() {
    // A missing factory does not stop the subscription; OnFinishLineCrossed returns early instead,
    // so the error is logged once here and not at each crossing.
    if (_factory == nullptr) {
        engine::Log::Error("Fly-off texts: no template; finish-line rewards are not shown.");
    }
    _finishLineCrossed = _signalBus.Subscribe<FinishLineCrossedSignal>(
        [this](const FinishLineCrossedSignal& signal) { OnFinishLineCrossed(signal); });
}

void FlyOffTextController::OnFinishLineCrossed(const FinishLineCrossedSignal& signal) {
    if (_factory == nullptr || signal.Vehicle == nullptr) {
        return;
    }
    const engine::Vector3 position =
        signal.Vehicle->GetGameObject().GetTransform().Position() + engine::Vector3::Up() * RISE;
    // The reward is read at the crossing and stored in the setup as a finished string, so a later
    // change of the reward does not alter a text already in flight.
    _factory->Create(FlyOffTextSetup(position,
                                     NumericsExtensions::ToUIString(_gameState.ActualFinishReward().Value()),
                                     engine::Color::White()));
}

}  // namespace zrv
