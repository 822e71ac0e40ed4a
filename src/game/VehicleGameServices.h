#pragma once

#include <tuple>

#include "world/IVehicleGameServices.h"

namespace zrv {

class ActualGameState;
class AudioManager;
class BoostersManager;
class UpgradesManager;

// What vehicles read of the economy, over the upgrades, the derived game state, the boosters and the
// audio manager of the scene.
class VehicleGameServices final : public IVehicleGameServices {
  public:
    using Dependencies = std::tuple<UpgradesManager&, ActualGameState&, BoostersManager&, AudioManager&>;

    VehicleGameServices(UpgradesManager& upgrades, ActualGameState& state, BoostersManager& boosters,
                        AudioManager& audio);

    void UpdateUpgradeValues() override;
    float GetActualDurabilityValue() const override;
    float ActualVehicleSpeedCoefficient() const override;
    int32_t ActualCarsLevel() const override;
    float BoosterRemainingSeconds(BoosterType type) const override;
    void PlaySpeedBoostSound() override;

  private:
    UpgradesManager& _upgrades;
    ActualGameState& _state;
    BoostersManager& _boosters;
    AudioManager& _audio;
};

}  // namespace zrv
