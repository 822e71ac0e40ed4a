#pragma once

#include <cstdint>

#include "common/BoosterType.h"

namespace zrv {

// The economy side that vehicles and their spawner read: derived gameplay values, the upgrade refresh,
// the booster clock and the speed-boost sound. The composition root binds it over the upgrades, the
// game state, the boosters and the audio manager. Main thread only.
class IVehicleGameServices {
  public:
    virtual ~IVehicleGameServices() = default;

    // Re-reads the upgrade levels of the current location (cheap, idempotent).
    virtual void UpdateUpgradeValues() = 0;
    // The durability value collision damage is computed from.
    virtual float GetActualDurabilityValue() const = 0;
    // Factor on every vehicle's speed cap (speed level, speed booster).
    virtual float ActualVehicleSpeedCoefficient() const = 0;
    // How many vehicles the current location holds (cars level, cars booster).
    virtual int32_t ActualCarsLevel() const = 0;
    // Seconds the booster still runs; 0 when it does not.
    virtual float BoosterRemainingSeconds(BoosterType type) const = 0;
    virtual void PlaySpeedBoostSound() = 0;
};

}  // namespace zrv
