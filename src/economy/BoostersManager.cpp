/*
 * Keeps the remaining seconds of each booster and runs the two rewarded-video offers, boosters and
 * investments. A booster goes from button to window to video to ApplyBooster, which adds time and
 * signals a start; CountDown later takes the time away and signals the end. Investment offers come
 * from timers and pay money into the portfolio. Construct must come before Initialize for the
 * offers to be scheduled, while the countdown works without it.
 */
#include "economy/BoostersManager.h"

#include <cassert>
#include <cmath>

#include <fmt/format.h>

#include "balance/BoostersBalanceConfig.h"
#include "balance/GameBalanceConfig.h"
#include "common/Signals.h"
#include "economy/IGameWindows.h"
#include "economy/UpgradesManager.h"
#include "engine/log/Log.h"
#include "engine/signals/SignalBus.h"
#include "engine/time/Scheduler.h"
#include "portfolio/PortfolioManager.h"
#include "services/IAdsController.h"

namespace zrv {

namespace {

constexpr float SECONDS_PER_MINUTE = 60.0f;

// The type's running time in minutes; 0 without a row (the lookup logs the missing id).
float DurationMinutes(BoosterType type) {
    // A missing config also gives 0, which ApplyBooster refuses as a duration.
    BoostersBalanceConfig* config = BoostersBalanceConfig::Instance();
    const BoostersBalance* row = config != nullptr ? config->GetById(ToString(type)) : nullptr;
    return row != nullptr ? row->DurationMinutes : 0.0f;
}

}  // namespace

BoostersManager::BoostersManager(engine::SignalBus& bus, engine::Scheduler& scheduler)
    : _bus(bus), _scheduler(scheduler) {}

// Stores addresses, so the four collaborators must outlive their use here.
void BoostersManager::Construct(IGameWindows& windows, UpgradesManager& upgrades, IAdsController& ads,
                                PortfolioManager& portfolio) {
    _windows = &windows;
    _upgrades = &upgrades;
    _ads = &ads;
    _portfolio = &portfolio;
}

BoostersManager::~BoostersManager() = default;

void BoostersManager::Initialize() {
    // Creates the entries that ApplyBooster requires; a type outside BOOSTER_ORDER can never be
    // started.
    for (BoosterType type : BOOSTER_ORDER) {
        _remainingSeconds[type] = 0.0f;
    }
    _timers += _scheduler.EveryFrame([this](float dt) { CountDown(dt); });
    if (_windows == nullptr) {
        return;  // no offers without their collaborators
    }
    // Repetition begins inside the first offer's callback, so the second offer comes one full
    // cooldown after the first rather than after Initialize.
    _timers += _scheduler.After(FIRST_INVESTMENT_DELAY_SECONDS, [this] {
        OfferInvestment();
        StartRepeatedInvestmentOffers();
    });
}

void BoostersManager::StartRepeatedInvestmentOffers() {
    float minutes = GameBalanceConfig::MainOrDefaults().InvestmentCooldownMinutes;
    // A zero or broken period would offer every frame.
    if (!(minutes > 0.0f) || !std::isfinite(minutes)) {
        engine::Log::Error("InvestmentCooldownMinutes {0} is not a positive number; offering every minute.",
                           minutes);
        minutes = 1.0f;
    }
    _timers += _scheduler.Every(minutes * SECONDS_PER_MINUTE, [this] { OfferInvestment(); });
}

bool BoostersManager::IsBoosterRunning(BoosterType type) const {
    const auto found = _remainingSeconds.find(type);
    // A type without an entry counts as not running, so ActualGameState can ask before Initialize
    // has filled the table.
    return found != _remainingSeconds.end() && found->second > 0.0f;
}

void BoostersManager::CountDown(float dt) {
    for (BoosterType type : BOOSTER_ORDER) {
        const auto entry = _remainingSeconds.find(type);
        if (entry == _remainingSeconds.end()) {
            continue;
        }
        const float r = entry->second;
        if (r <= 0.0f) {
            continue;
        }
        // With 0.01 s left and a frame of 0.016 s the booster ends now, and the overshoot is
        // dropped.
        if (r - dt <= 0.0f) {
            // Cleared before the signal, because ActualGameState answers it by calling
            // IsBoosterRunning and must see the booster as ended.
            entry->second = 0.0f;
            _bus.Fire(BoosterStateChangedSignal{type, false});
            // Boosters later in the order skip this frame's subtraction and so run one frame
            // longer; earlier ones have already been counted down.
            return;  // one end per frame; later boosters wait for the next one
        }
        entry->second = r - dt;
    }
}

void BoostersManager::ApplyBooster(BoosterType type) {
    const auto entry = _remainingSeconds.find(type);
    if (entry == _remainingSeconds.end()) {
        engine::Log::Error("Booster {0} is not in the boosters table; not applied.", ToString(type));
        return;
    }
    const float minutes = DurationMinutes(type);
    if (!(minutes > 0.0f) || !std::isfinite(minutes)) {
        engine::Log::Error("Booster {0} has no positive duration in the balance; not applied.",
                           ToString(type));
        return;
    }
    // Remembered before the addition to tell a start from an extension. For a 2-minute booster, 0
    // s left becomes 120 with a signal, and 30 s left becomes 150 without one.
    const float old = entry->second;
    entry->second = minutes * SECONDS_PER_MINUTE + entry->second;
    if (old <= 0.0f) {
        // Extended while running: no second start.
        _bus.Fire(BoosterStateChangedSignal{type, true});
    }
    // Invoked for every successful grant, extensions included, unlike the signal above.
    _boosterGranted.Invoke(type);
}

void BoostersManager::OnBoosterButtonPressed(BoosterType type) {
    assert(_windows != nullptr && "offers need Construct");
    // The window and the video answer later, when this manager may be gone. Each callback
    // therefore holds a handle and checks it again instead of capturing this.
    _windows->ShowBoosterWindow(type, [self = _lifetime.HandleTo(*this), type](bool isAccepted) {
        BoostersManager* boosters = self.Get();
        if (boosters == nullptr || !isAccepted) {
            return;
        }
        boosters->_ads->TryShowRewardedVideo(fmt::format("Booster_{0}", ToString(type)),
                                             [self, type](AdState state) {
                                                 BoostersManager* alive = self.Get();
                                                 // Any other ad state ends the attempt without a
                                                 // booster.
                                                 if (alive != nullptr && state == AdState::RewardReceived) {
                                                     alive->ApplyBooster(type);
                                                 }
                                             });
    });
}

void BoostersManager::OfferInvestment() {
    assert(_windows != nullptr && "offers need Construct");
    // A turn that fails either condition is simply skipped; the next timer tick checks again.
    if (_portfolio->Level().Value() < MINIMUM_INVESTMENT_LEVEL || !_ads->IsRewardedVideoAvailable()) {
        return;
    }
    _windows->ShowInvestmentButton([self = _lifetime.HandleTo(*this)] {
        if (BoostersManager* boosters = self.Get()) {
            boosters->OnInvestmentButtonClicked();
        }
    });
}

Money BoostersManager::ComputeInvestmentReward(float coefficient, float car, float durability, float speed,
                                               float reward) {
    // Single-precision addition can round differently in another order, so the grouping is part of
    // the result.
    const float sum = ((car + durability) + speed) + reward;
    const float amount = coefficient * sum;
    // Coefficient 0.5 with prices 100, 50, 30 and 25 gives 102.5, truncated to 102. A sum that
    // overflows to infinity yields no amount and falls back to zero.
    std::optional<Money> money = Money::TryFromDouble(static_cast<double>(amount));
    if (!money) {
        engine::Log::Error("Investment reward is not a finite number ({}); offered as 0.", amount);
        return Money();
    }
    return std::move(*money);
}

void BoostersManager::OnInvestmentButtonClicked() {
    assert(_windows != nullptr && "offers need Construct");
    // Computed once at the click and captured by value, so the amount shown in the window is the
    // amount paid even if upgrade prices change during the video.
    const Money reward = ComputeInvestmentReward(
        GameBalanceConfig::MainOrDefaults().InvestmentCoefficient, _upgrades->CurrentCarUpgradePrice(),
        _upgrades->CurrentDurabilityUpgradePrice(), _upgrades->CurrentSpeedUpgradePrice(),
        _upgrades->CurrentRewardUpgradePrice());
    _windows->ShowInvestmentWindow(reward, [self = _lifetime.HandleTo(*this), reward](bool isAccepted) {
        BoostersManager* boosters = self.Get();
        if (boosters == nullptr || !isAccepted) {
            return;
        }
        boosters->_ads->TryShowRewardedVideo("Investment", [self, reward](AdState state) {
            BoostersManager* alive = self.Get();
            if (alive == nullptr || state != AdState::RewardReceived) {
                return;
            }
            BoostersManager& manager = *alive;
            // Adds to the balance as it stands now, so money earned while the video played is
            // kept. Save follows the change so that the reward is part of what is saved, and the
            // effect and the granted event come after both.
            manager._portfolio->Money().Set(manager._portfolio->Money().Value() + reward);
            manager._portfolio->Save();
            manager._windows->ShowMoneyReceivedEffect();
            manager._investmentGranted.Invoke(reward);
        });
    });
}

}  // namespace zrv
