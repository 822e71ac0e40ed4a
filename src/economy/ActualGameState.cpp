/*
 * Turns upgrade levels and running boosters into the values the game plays with. Level changes
 * arrive from UpgradesManager through subscriptions, and each handler recomputes its value and
 * publishes it through an observable. Booster signals re-enter the same handlers with the
 * unboosted level, so a boost is applied afresh each time and never compounds. A location change
 * goes through SetState, which has UpgradesManager refresh the levels that feed the handlers.
 */
#include "economy/ActualGameState.h"

#include <algorithm>
#include <cmath>

#include "balance/GameBalanceConfig.h"
#include "common/Signals.h"
#include "economy/BoostersManager.h"
#include "economy/UpgradesManager.h"
#include "engine/signals/SignalBus.h"
#include "world/Location.h"
#include "world/LocationsManager.h"

namespace zrv {

ActualGameState::ActualGameState(UpgradesManager& upgrades, LocationsManager& locations,
                                 engine::SignalBus& bus, BoostersManager& boosters)
    : _upgrades(upgrades), _locations(locations), _bus(bus), _boosters(boosters) {}

ActualGameState::~ActualGameState() = default;

void ActualGameState::Initialize() {
    _finishExperienceGain = BASE_EXPERIENCE_GAIN;
    _subscriptions +=
        _upgrades.CurrentCarsLevel().Subscribe([this](const int& level) { OnCarsLevelChanged(level); });
    _subscriptions +=
        _upgrades.CurrentRewardLevel().Subscribe([this](const int& level) { OnRewardLevelChanged(level); });
    _subscriptions +=
        _upgrades.CurrentSpeedLevel().Subscribe([this](const int& level) { OnSpeedLevelChanged(level); });
    _subscriptions += _upgrades.CurrentDurabilityLevel().Subscribe(
        [this](const int& level) { OnDurabilityLevelChanged(level); });
    _subscriptions += _bus.Subscribe<BoosterStateChangedSignal>(
        [this](const BoosterStateChangedSignal& signal) { OnBoosterStateChanged(signal); });
    _subscriptions += _bus.SubscribeNoArgs<LocationChangedSignal>([this] { SetState(); });
    // The subscriptions are in place by now, so the refresh reaches the handlers. With no location
    // yet, the first LocationChangedSignal does this work.
    if (_locations.CurrentLocation() != nullptr) {
        SetState();
    }
}

void ActualGameState::SetState() {
    _upgrades.UpdateValues();
}

// With delta 1.5, level 3 and modificatior 1, 4.5 is truncated to 4 and then doubled to 8, or 16
// when boosted. Truncating after the doubling would give 9, so the order matters.
Money ActualGameState::ComputeFinishReward(float rewardDelta, int rewardLevel, float modificatior,
                                           bool isBoosted) {
    const float perLevel = rewardDelta * static_cast<float>(rewardLevel);
    const float located = perLevel * modificatior;
    // A reward past the float range has no amount.
    Money reward = std::isfinite(located) ? Money::FromFloat(located) : Money();
    reward *= Money(PERMANENT_REWARD_FACTOR);
    if (isBoosted) {
        reward *= Money(BOOSTED_REWARD_FACTOR);
    }
    return reward;
}

float ActualGameState::ComputeSpeedCoefficient(int speedLevel, bool isBoosted) {
    // Level 25 gives 1.25, or 2.5 when boosted.
    const float coefficient = static_cast<float>(speedLevel) / 100.0f + 1.0f;
    return isBoosted ? coefficient * 2.0f : coefficient;
}

float ActualGameState::ComputeDurabilityValue(int speedLevel, int durabilityLevel) {
    // A speed lead of 5 levels gives x = 0.5 and a result of 45. At a lead of 10 the formula
    // reaches 0 and the floor of 1 applies; at 20, x is 2 and the first branch returns 0.8.
    // Durability ahead by 2 gives 108, as there is no upper cap.
    const float x = static_cast<float>(speedLevel - durabilityLevel) / 10.0f;
    if (x > 1.0f) {
        return 1.0f - x / 10.0f;
    }
    return std::max(1.0f, (1.0f - x) * 90.0f);
}

void ActualGameState::OnRewardLevelChanged(int rewardLevel) {
    Location* location = _locations.CurrentLocation();
    // The modificatior depends on the location's name, so without a location the previous reward
    // stays and just the level is republished.
    if (location != nullptr) {
        _finishReward.SetAndForceNotify(
            ComputeFinishReward(GameBalanceConfig::MainOrDefaults().RewardDelta, rewardLevel,
                                UpgradesManager::GetLocationModificatior(location->LocationName),
                                _boosters.IsBoosterRunning(BoosterType::Reward)));
    }
    // Stored after the reward, so whoever reacts to the level already reads the matching reward.
    _rewardLevel.SetAndForceNotify(rewardLevel);
}

void ActualGameState::OnSpeedLevelChanged(int speedLevel) {
    // Only a build whose table holds a Speed entry ever doubles the speed.
    _speedCoefficient.Set(
        ComputeSpeedCoefficient(speedLevel, _boosters.IsBoosterRunning(BoosterType::Speed)));
    // Keeps the plain level, which OnBoosterStateChanged feeds back in when the booster starts or
    // ends.
    _speedLevel.Set(speedLevel);
}

void ActualGameState::OnCarsLevelChanged(int carsLevel) {
    const bool isBoosted = _boosters.IsBoosterRunning(BoosterType::Cars);
    // Unlike the other levels, the published value includes the boost: level 3 is published as 5
    // while the booster runs.
    _carsLevel.Set(isBoosted ? carsLevel + CARS_BOOSTER_EXTRA_VEHICLES : carsLevel);
}

void ActualGameState::OnDurabilityLevelChanged(int durabilityLevel) {
    _durabilityLevel.Set(durabilityLevel);
}

void ActualGameState::OnBoosterStateChanged(const BoosterStateChangedSignal& signal) {
    // Apart from Experience, the cases ignore IsBoosterActive and have the handlers ask
    // IsBoosterRunning. The manager must therefore update its remaining time before it fires the
    // signal.
    switch (signal.BoosterType) {
        case BoosterType::Reward:
            OnRewardLevelChanged(_rewardLevel.Value());
            break;
        case BoosterType::Speed:
            OnSpeedLevelChanged(_speedLevel.Value());
            break;
        case BoosterType::Cars:
            // Read from the upgrades because _carsLevel may already hold the extra vehicles;
            // reusing a boosted 5 would leave it at 5 after the booster ends.
            OnCarsLevelChanged(_upgrades.CurrentCarsLevel().Value());
            break;
        case BoosterType::Experience:
            _finishExperienceGain = signal.IsBoosterActive ? BOOSTED_EXPERIENCE_GAIN : BASE_EXPERIENCE_GAIN;
            break;
        case BoosterType::Durability:
        case BoosterType::Undefined:
            break;  // vehicles react to these themselves
    }
}

float ActualGameState::GetActualDurabilityValue() const {
    // Takes the levels at their source, so the result does not depend on which republished copy
    // has been updated.
    return ComputeDurabilityValue(_upgrades.CurrentSpeedLevel().Value(),
                                  _upgrades.CurrentDurabilityLevel().Value());
}

}  // namespace zrv
