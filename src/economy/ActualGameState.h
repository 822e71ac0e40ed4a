#pragma once

#include <tuple>

#include "common/Money.h"
#include "engine/EngineFwd.h"
#include "engine/di/IInitializable.h"
#include "engine/reactive/DisposableBag.h"
#include "engine/reactive/ObservableValue.h"

namespace zrv {

class BoostersManager;
class LocationsManager;
class UpgradesManager;
struct BoosterStateChangedSignal;

// The values the game plays with, derived from the current location's upgrade levels and the running
// boosters: the money and experience per finish-line crossing, the vehicles' speed factor, the number of
// vehicles, and the levels republished. A container-made service initialised second, right after
// UpgradesManager and before BoostersManager (whose table may not exist yet). Main thread only.
class ActualGameState : public engine::IInitializable {
  public:
    using Dependencies =
        std::tuple<UpgradesManager&, LocationsManager&, engine::SignalBus&, BoostersManager&>;

    // Every finish reward is doubled; the Reward booster doubles it again.
    static constexpr int PERMANENT_REWARD_FACTOR = 2;
    static constexpr int BOOSTED_REWARD_FACTOR = 2;
    static constexpr int CARS_BOOSTER_EXTRA_VEHICLES = 2;
    static constexpr int BASE_EXPERIENCE_GAIN = 1;
    static constexpr int BOOSTED_EXPERIENCE_GAIN = 2;

    ActualGameState(UpgradesManager& upgrades, LocationsManager& locations, engine::SignalBus& bus,
                    BoostersManager& boosters);
    ~ActualGameState() override;
    ActualGameState(const ActualGameState&) = delete;
    ActualGameState& operator=(const ActualGameState&) = delete;

    // Subscribes to the four levels, booster changes and location changes; computes everything when a
    // location is current.
    void Initialize() override;
    // Recomputes everything from scratch through UpgradesManager::UpdateValues.
    void SetState();

    void OnRewardLevelChanged(int rewardLevel);
    void OnCarsLevelChanged(int carsLevel);
    void OnSpeedLevelChanged(int speedLevel);
    void OnDurabilityLevelChanged(int durabilityLevel);
    void OnBoosterStateChanged(const BoosterStateChangedSignal& signal);

    // From the unboosted speed and durability levels: 90 at equal levels, falling by 9 per level of
    // difference, then below 1 past a difference of 10.
    float GetActualDurabilityValue() const;
    static float ComputeDurabilityValue(int speedLevel, int durabilityLevel);
    // (RewardDelta × rewardLevel) × modificatior in single precision, truncated, then doubled (and doubled
    // again when boosted).
    static Money ComputeFinishReward(float rewardDelta, int rewardLevel, float modificatior, bool isBoosted);
    // speedLevel / 100 + 1 in single precision, doubled while a Speed booster runs.
    static float ComputeSpeedCoefficient(int speedLevel, bool isBoosted);

    engine::ObservableValue<Money>& ActualFinishReward() { return _finishReward; }
    // Experience per crossing: 1, or 2 while the Experience booster runs.
    int ActualFinishExperienceGain() const { return _finishExperienceGain; }
    engine::ObservableValue<float>& ActualVehicleSpeedCoefficient() { return _speedCoefficient; }
    engine::ObservableValue<int>& ActualCarsLevel() { return _carsLevel; }
    engine::ObservableValue<int>& ActualDurabilityLevel() { return _durabilityLevel; }
    engine::ObservableValue<int>& ActualSpeedLevel() { return _speedLevel; }
    engine::ObservableValue<int>& ActualRewardLevel() { return _rewardLevel; }

  private:
    UpgradesManager& _upgrades;
    LocationsManager& _locations;
    engine::SignalBus& _bus;
    BoostersManager& _boosters;

    engine::ObservableValue<Money> _finishReward;
    int _finishExperienceGain = BASE_EXPERIENCE_GAIN;
    engine::ObservableValue<float> _speedCoefficient{0.0f};
    engine::ObservableValue<int> _carsLevel{0};
    engine::ObservableValue<int> _durabilityLevel{0};
    engine::ObservableValue<int> _speedLevel{0};
    engine::ObservableValue<int> _rewardLevel{0};

    engine::DisposableBag _subscriptions;
};

}  // namespace zrv
