/*
 * Answers what vehicles ask of the economy by forwarding each call to one of four scene objects,
 * held by reference and so required to outlive this one. Nothing is cached here: each read asks
 * the object behind it at that moment.
 */
#include "game/VehicleGameServices.h"

#include "economy/ActualGameState.h"
#include "economy/BoostersManager.h"
#include "economy/UpgradesManager.h"
#include "services/AudioManager.h"
#include "services/SoundType.h"

namespace zrv {

VehicleGameServices::VehicleGameServices(UpgradesManager& upgrades, ActualGameState& state,
                                         BoostersManager& boosters, AudioManager& audio)
    : _upgrades(upgrades), _state(state), _boosters(boosters), _audio(audio) {}

void VehicleGameServices::UpdateUpgradeValues() {
    _upgrades.UpdateValues();
}

float VehicleGameServices::GetActualDurabilityValue() const {
    return _state.GetActualDurabilityValue();
}

float VehicleGameServices::ActualVehicleSpeedCoefficient() const {
    return _state.ActualVehicleSpeedCoefficient().Value();
}

int32_t VehicleGameServices::ActualCarsLevel() const {
    return _state.ActualCarsLevel().Value();
}

float VehicleGameServices::BoosterRemainingSeconds(BoosterType type) const {
    // A type with no entry in the table counts as 0 seconds left, the same answer as for a booster
    // that has run out.
    const auto& table = _boosters.BoosterRemainingSeconds();
    const auto found = table.find(type);
    return found != table.end() ? found->second : 0.0f;
}

void VehicleGameServices::PlaySpeedBoostSound() {
    _audio.PlaySound(SoundType::SpeedBoost);
}

}  // namespace zrv
