/*
 * Prices and sells the four level upgrades of the current location. A location change signal or a
 * completed purchase runs UpdateValues, which copies the levels out of the location's record,
 * derives the four prices from them and hands the record to the portfolio. A purchase charges the
 * price stored by the last such run, not a fresh one, so code that changes a level or
 * DiscountCoefficient must call UpdateValues before the next purchase.
 */
#include "economy/UpgradesManager.h"

#include <math.h>
#include <cmath>

#include "balance/GameBalanceConfig.h"
#include "balance/LocationsBalanceConfig.h"
#include "common/AttributionTokens.h"
#include "common/Money.h"
#include "common/Signals.h"
#include "engine/device/IAnalyticsService.h"
#include "engine/device/IAttributionService.h"
#include "engine/signals/SignalBus.h"
#include "portfolio/PortfolioManager.h"
#include "services/AudioManager.h"
#include "world/Location.h"
#include "world/LocationsManager.h"
#include "world/Vehicle.h"

namespace zrv {

namespace {

// Null both without a config instance and when GetById returns null; the caller turns either into
// a factor of 1.
const LocationBalance* FindLocationBalance(const std::string& locationName) {
    LocationsBalanceConfig* config = LocationsBalanceConfig::Instance();
    return config != nullptr ? config->GetById(locationName) : nullptr;
}

}  // namespace

UpgradesManager::UpgradesManager(LocationsManager& locations, engine::SignalBus& bus, AudioManager& audio,
                                 engine::IAnalyticsService& analytics,
                                 engine::IAttributionService& attribution, PortfolioManager& portfolio)
    : _locations(locations),
      _bus(bus),
      _audio(audio),
      _analytics(analytics),
      _attribution(attribution),
      _portfolio(portfolio) {}

UpgradesManager::~UpgradesManager() = default;

void UpgradesManager::Initialize() {
    // The handler captures this, so the subscription is held in a member and must not outlive the
    // manager.
    _locationChanged = _bus.SubscribeNoArgs<LocationChangedSignal>([this] { UpdateValues(); });
}

// With baseCost 100, level 4, coefficient 1.5, modificatior 2 and discount 1: 4^1.5 = 8, then 800,
// then 1600. Each product is rounded to float on its own, so regrouping the factors can shift the
// last digits.
float UpgradesManager::ComputePrice(float baseCost, int level, float coefficient, float modificatior,
                                    float discount) {
    // Single precision throughout: the prices players see depend on it.
    const float power = powf(static_cast<float>(level), coefficient);
    const float scaled = baseCost * power;
    const float located = scaled * modificatior;
    return located * discount;
}

float UpgradesManager::AveragePrice(float car, float durability, float speed, float reward) {
    const float sum = ((car + durability) + speed) + reward;
    const float a = sum * 0.25f;
    const float below = std::floor(a);
    // Exact halves go to the even neighbour: prices 10, 11, 10, 11 average 10.5 and give 10, while
    // 11, 12, 11, 12 average 11.5 and give 12.
    if (a - below == 0.5f) {
        // For an odd negative value fmod yields -1, so comparing with 0 tells even from odd on
        // both sides of zero: -10.5 has floor -11 and gives -10.
        return std::fmod(below, 2.0f) == 0.0f ? below : below + 1.0f;
    }
    if (a >= 0.0f) {
        const float up = a + 0.5f;
        return std::floor(up);
    }
    const float down = a - 0.5f;
    return std::ceil(down);
}

float UpgradesManager::GetLocationModificatior(const std::string& locationName) {
    // A location without a balance row (the lookup reports it) keeps its prices and rewards unscaled.
    const LocationBalance* balance = FindLocationBalance(locationName);
    return balance != nullptr ? balance->Modificatior : 1.0f;
}

void UpgradesManager::UpdateValues() {
    Location* location = _locations.CurrentLocation();
    if (location == nullptr || location->MapData == nullptr) {
        return;
    }
    // This reference keeps the record alive while the notifications below run, even if a
    // subscriber replaces location->MapData.
    std::shared_ptr<MapToken> map = location->MapData;
    // Forced because two locations can have equal levels, and subscribers must still hear of the
    // change.
    _carsLevel.SetAndForceNotify(map->CarsLevel);
    _durabilityLevel.SetAndForceNotify(map->DurabilityLevel);
    _speedLevel.SetAndForceNotify(map->SpeedLevel);
    _rewardLevel.SetAndForceNotify(map->RewardLevel);

    // Subscribers above still saw the previous prices.
    const GameBalance& balance = GameBalanceConfig::MainOrDefaults();
    const float modificatior = GetLocationModificatior(location->LocationName);
    // The current level prices the next one: at level 3, buying level 4 costs baseCost ×
    // 3^coefficient before the other factors.
    _carPrice = ComputePrice(balance.CarBaseCost, _carsLevel.Value(), balance.CarCoefficient, modificatior,
                             DiscountCoefficient);
    _durabilityPrice = ComputePrice(balance.DurabilityBaseCost, _durabilityLevel.Value(),
                                    balance.DurabilityCoefficient, modificatior, DiscountCoefficient);
    _speedPrice = ComputePrice(balance.SpeedBaseCost, _speedLevel.Value(), balance.SpeedCoefficient,
                               modificatior, DiscountCoefficient);
    _rewardPrice = ComputePrice(balance.RewardBaseCost, _rewardLevel.Value(), balance.RewardCoefficient,
                                modificatior, DiscountCoefficient);

    // The last use of map, which is moved from here.
    _portfolio.UpdateMapData(std::move(map));
}

float UpgradesManager::GetAverageUpgradePrice() const {
    return AveragePrice(_carPrice, _durabilityPrice, _speedPrice, _rewardPrice);
}

void UpgradesManager::UpgradeCars() {
    TryUpgrade(Upgrade::Cars);
}

void UpgradesManager::UpgradeDurability() {
    TryUpgrade(Upgrade::Durability);
}

void UpgradesManager::UpgradeSpeed() {
    TryUpgrade(Upgrade::Speed);
}

void UpgradesManager::UpgradeReward() {
    TryUpgrade(Upgrade::Reward);
}

// Charges the balance, raises one level and then passes the change on. Every refusal returns
// before the balance or the record is touched.
void UpgradesManager::TryUpgrade(Upgrade upgrade) {
    Location* location = _locations.CurrentLocation();
    if (location == nullptr || location->MapData == nullptr) {
        return;
    }
    float price = 0.0f;
    // Points into the record, so the switch selects the price and the field to raise together.
    int* level = nullptr;
    MapToken& map = *location->MapData;
    switch (upgrade) {
        case Upgrade::Cars:
            price = _carPrice;
            level = &map.CarsLevel;
            break;
        case Upgrade::Durability:
            price = _durabilityPrice;
            level = &map.DurabilityLevel;
            break;
        case Upgrade::Speed:
            price = _speedPrice;
            level = &map.SpeedLevel;
            break;
        case Upgrade::Reward:
            price = _rewardPrice;
            level = &map.RewardLevel;
            break;
    }
    // A price past the float range has no amount: nobody can afford it.
    if (!std::isfinite(price)) {
        return;
    }
    // The amount drops the fraction: a price of 149.9 costs 149, and a balance of exactly 149 is
    // enough.
    const Money cost = Money::FromFloat(price);
    const Money balance = _portfolio.Money().Value();
    if (cost > balance) {
        return;
    }
    _portfolio.Money().Set(balance - cost);
    *level += 1;
    // Copied now because level points into the record, and UpdateValues below runs subscribers
    // that may change it.
    const int newLevel = *level;

    if (upgrade == Upgrade::Durability || upgrade == Upgrade::Speed) {
        // Has to follow the raise, or the vehicles would be refreshed from the old level.
        RefreshVehiclePerformance(*location);
    }
    UpdateValues();
    // Comes after the charge and UpdateValues, so this save follows both the payment and the
    // re-registered record.
    _portfolio.Save();
    if (upgrade == Upgrade::Cars) {
        TrackFifthLocationCars(*location, newLevel);
    }
    _audio.PlaySound(SoundType::Upgrade);
    // Fired last, so handlers find the new level and prices in place.
    _bus.Fire(UpgradeSignal{});
}

void UpgradesManager::RefreshVehiclePerformance(Location& location) {
    // By index: a vehicle's refresh may re-read the levels, never the list.
    for (size_t i = 0; i < location.ActiveVehicles.size(); ++i) {
        if (Vehicle* vehicle = location.ActiveVehicles[i]) {
            vehicle->UpdatePerformance();
        }
    }
}

void UpgradesManager::TrackFifthLocationCars(const Location& location, int carsLevel) {
    if (_locations.GetLocationIndex(location.LocationName) != TRACKED_LOCATION_INDEX) {
        return;
    }
    _analytics.LogEvent("PlayerProfile", "Location5Cars", std::to_string(carsLevel));
    // A purchase adds one level, so equality catches the step from 9 to 10 and later purchases
    // pass it by.
    if (carsLevel == TRACKED_CARS_LEVEL) {
        const std::string& token = AttributionTokens::Get(AttributionRole::FifthLocation10CarsReached);
        if (!token.empty()) {
            _attribution.TrackEvent(token);
        }
    }
}

}  // namespace zrv
