#pragma once

#include <string>
#include <tuple>

#include "engine/EngineFwd.h"
#include "engine/di/IInitializable.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subscription.h"

namespace zrv {

class AudioManager;
class Location;
class LocationsManager;
class PortfolioManager;

// The four upgrades of the current location: copies its levels into observable values, prices the next
// level of each and buys levels. A container-made service, initialised first of all. Main thread only.
class UpgradesManager : public engine::IInitializable {
  public:
    using Dependencies =
        std::tuple<LocationsManager&, engine::SignalBus&, AudioManager&, engine::IAnalyticsService&,
                   engine::IAttributionService&, PortfolioManager&>;

    UpgradesManager(LocationsManager& locations, engine::SignalBus& bus, AudioManager& audio,
                    engine::IAnalyticsService& analytics, engine::IAttributionService& attribution,
                    PortfolioManager& portfolio);
    ~UpgradesManager() override;
    UpgradesManager(const UpgradesManager&) = delete;
    UpgradesManager& operator=(const UpgradesManager&) = delete;

    // Position of the location whose cars are tracked (the fifth of the list).
    static constexpr int TRACKED_LOCATION_INDEX = 4;
    static constexpr int TRACKED_CARS_LEVEL = 10;

    // Subscribes to location changes; computes nothing yet.
    void Initialize() override;

    // Levels (forced notifications, in the order cars, durability, speed, reward) and then prices from
    // the current location; re-registers its record with the portfolio. Nothing without a location.
    void UpdateValues();

    // Mean of the four prices, rounded to a whole number with halves going to the even neighbour.
    float GetAverageUpgradePrice() const;

    // Each buys one level of the current location when the balance covers the truncated price.
    void UpgradeCars();
    void UpgradeDurability();
    void UpgradeSpeed();
    void UpgradeReward();

    // ((baseCost × level^coefficient) × modificatior) × discount, all in single precision.
    static float ComputePrice(float baseCost, int level, float coefficient, float modificatior,
                              float discount);
    // Mean of four prices, rounded as GetAverageUpgradePrice.
    static float AveragePrice(float car, float durability, float speed, float reward);
    // The location's price and reward multiplier; 1 for a location without a balance row.
    static float GetLocationModificatior(const std::string& locationName);

    // Factor on every price; 1, and nothing changes it.
    float DiscountCoefficient = 1.0f;

    float CurrentCarUpgradePrice() const { return _carPrice; }
    float CurrentDurabilityUpgradePrice() const { return _durabilityPrice; }
    float CurrentSpeedUpgradePrice() const { return _speedPrice; }
    float CurrentRewardUpgradePrice() const { return _rewardPrice; }

    engine::ObservableValue<int>& CurrentCarsLevel() { return _carsLevel; }
    engine::ObservableValue<int>& CurrentDurabilityLevel() { return _durabilityLevel; }
    engine::ObservableValue<int>& CurrentSpeedLevel() { return _speedLevel; }
    engine::ObservableValue<int>& CurrentRewardLevel() { return _rewardLevel; }
    const engine::ObservableValue<int>& CurrentCarsLevel() const { return _carsLevel; }
    const engine::ObservableValue<int>& CurrentDurabilityLevel() const { return _durabilityLevel; }
    const engine::ObservableValue<int>& CurrentSpeedLevel() const { return _speedLevel; }
    const engine::ObservableValue<int>& CurrentRewardLevel() const { return _rewardLevel; }

  private:
    enum class Upgrade { Cars, Durability, Speed, Reward };

    void TryUpgrade(Upgrade upgrade);
    void RefreshVehiclePerformance(Location& location);
    void TrackFifthLocationCars(const Location& location, int carsLevel);

    LocationsManager& _locations;
    engine::SignalBus& _bus;
    AudioManager& _audio;
    engine::IAnalyticsService& _analytics;
    engine::IAttributionService& _attribution;
    PortfolioManager& _portfolio;

    float _carPrice = 0.0f;
    float _durabilityPrice = 0.0f;
    float _speedPrice = 0.0f;
    float _rewardPrice = 0.0f;
    engine::ObservableValue<int> _carsLevel{0};
    engine::ObservableValue<int> _durabilityLevel{0};
    engine::ObservableValue<int> _speedLevel{0};
    engine::ObservableValue<int> _rewardLevel{0};

    engine::Subscription _locationChanged;
};

}  // namespace zrv
