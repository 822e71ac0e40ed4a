/*
 * Pays the player for time spent away from the game. Pausing or quitting stores the moment of
 * leaving in the portfolio and saves; starting or resuming measures the time since, turns it into
 * laps and then into money. That sum travels in a shared Payout, which is settled at once for a
 * short absence, or handed through the welcome-back window and perhaps a video. The stored moment
 * links the two halves: a nonzero value marks an absence not yet paid for, and paying resets it to
 * 0. Coming back needs the current track's data, so it may wait for a track to load.
 */
#include "economy/OfflineGameController.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "balance/GameBalance.h"
#include "balance/GameBalanceConfig.h"
#include "common/Signals.h"
#include "economy/IGameWindows.h"
#include "engine/device/IDeviceClock.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/signals/SignalBus.h"
#include "portfolio/MapToken.h"
#include "portfolio/PortfolioManager.h"
#include "services/AdState.h"
#include "services/IAdsController.h"
#include "world/Location.h"
#include "world/LocationsManager.h"

namespace zrv {
namespace {

using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

}  // namespace

// One offline income on its way to the balance. Whatever happens to the window or the video (answered,
// dropped, or the game going offline again first), the base sum is paid exactly once: at the latest when
// the last callback holding it is gone.
class OfflineGameController::Payout {
  public:
    using Notify = std::function<void(const Payment&)>;

    // The moment is the encoded start of the absence being paid for; it is kept so that payment
    // can tell whether the portfolio still refers to the same absence.
    Payout(PortfolioManager& portfolio, Money earned, int64_t moment, bool isThroughWindow, Notify notify)
        : _portfolio(portfolio),
          _earned(std::move(earned)),
          _moment(moment),
          _isThroughWindow(isThroughWindow),
          _notify(std::move(notify)) {}
    // The safety net for a dropped callback: releasing the last shared hold pays the base. The
    // portfolio is held by reference and must therefore outlive every payout.
    ~Payout() { PayBase(); }
    Payout(const Payout&) = delete;
    Payout& operator=(const Payout&) = delete;

    void PayBase() {
        if (_isBasePaid) {
            return;
        }
        // Set before the money moves, so a listener that leads back here while the balance changes
        // cannot cause a second payment.
        _isBasePaid = true;
        Add(_earned);
        // Paid for: a later start without going offline first must not pay for this time again. A newer
        // moment (the game went offline since) stays.
        if (_portfolio.OfflineModeStartTime() == _moment) {
            _portfolio.SetOfflineModeStartTime(0);
        }
        _notify(Payment{_earned, false, _isThroughWindow});
    }

    // The video's second share, once, on top of the base.
    void PayBonus() {
        // Settles the base first if that is still open. With 100 earned, a watched video brings
        // the total to 200 in two payments; if going offline already paid the first 100, only the
        // second is added here.
        PayBase();
        if (!_isBonusPaid) {
            _isBonusPaid = true;
            Add(_earned);
            _notify(Payment{_earned, true, _isThroughWindow});
        }
    }

  private:
    void Add(const Money& amount) { _portfolio.Money().Set(_portfolio.Money().Value() + amount); }

    PortfolioManager& _portfolio;
    Money _earned;
    int64_t _moment = 0;
    bool _isThroughWindow = false;
    // Tells the controller's listeners, while the controller lives.
    Notify _notify;
    bool _isBasePaid = false;
    bool _isBonusPaid = false;
};

OfflineGameController::OfflineGameController() = default;

// The waiting subscription captures this, so it must end before the object does.
OfflineGameController::~OfflineGameController() {
    _locationChanged.Dispose();
}

void OfflineGameController::InjectDependencies(engine::Container& container) {
    container.Call(this, &OfflineGameController::Construct);
}

// The ads, the signal bus and the portfolio are required. The pointers may be null: without a
// clock the system time is used, without windows income is paid silently, and without a locations
// manager the track data can come only from the hook.
void OfflineGameController::Construct(IAdsController& adsController, engine::SignalBus& signalBus,
                                      engine::IDeviceClock* clock, PortfolioManager& portfolio,
                                      IGameWindows* windows, LocationsManager* locationsManager) {
    _adsController = &adsController;
    _signalBus = &signalBus;
    _clock = clock;
    _portfolio = &portfolio;
    _windows = windows;
    _locationsManager = locationsManager;
}

void OfflineGameController::Start() {
    // Pauses before this point are ignored. An early one would overwrite the stored moment of the
    // last session with the current time, and that absence would go unpaid.
    _isApplicationStarted = true;
    TryComeBack();
}

void OfflineGameController::OnApplicationPause(bool isPaused) {
    if (!_isApplicationStarted) {
        return;
    }
    if (isPaused) {
        engine::Log::Info("Game paused.");
        // First, so that the save of going offline carries the vehicles' positions.
        if (_signalBus != nullptr) {
            _signalBus->Fire(GamePausedSignal{});
        }
        GoOffline();
    } else {
        engine::Log::Info("Game resumed.");
        TryComeBack();
    }
}

// On a quit that follows a pause GoOffline returns at once, so the absence still counts from the
// pause.
void OfflineGameController::OnApplicationQuit() {
    GoOffline();
}

void OfflineGameController::GoOffline() {
    // Keeps the first moment when several events report the same absence; ComeBack lowers the flag
    // again.
    if (_isOfflineMode) {
        return;
    }
    _isOfflineMode = true;
    // A come-back still waiting for its location is overtaken by this absence.
    _locationChanged.Dispose();
    // An income still waiting for the player's answer is paid now, so that the save below carries it.
    if (const std::shared_ptr<Payout> pending = _pendingPayout.lock()) {
        pending->PayBase();
    }
    PortfolioManager& portfolio = Portfolio();
    // Stamped after the pending income is settled and before the save, so one save holds both the
    // payment and the start of the new absence.
    portfolio.SetOfflineModeStartTime(PortfolioManager::EncodeOfflineTime(Now()));
    portfolio.Save();
    engine::Log::Info("Gone to offline mode.");
}

// Income depends on the track's speed and cars levels, so without track data the come-back waits
// for the next LocationChangedSignal. A wait already active is left alone, so repeated resumes do
// not stack up subscriptions.
void OfflineGameController::TryComeBack() {
    if (CurrentMapData() != nullptr) {
        ComeBack();
        return;
    }
    if (_signalBus == nullptr || _locationChanged.IsActive()) {
        return;
    }
    _locationChanged = _signalBus->Subscribe<LocationChangedSignal>([this](const LocationChangedSignal&) {
        // One-shot: later track changes during play must not count as another return.
        _locationChanged.Dispose();
        ComeBack();
    });
}

void OfflineGameController::ComeBack() {
    // Lowered before the early returns, so the next pause is recorded even when this return pays
    // nothing.
    _isOfflineMode = false;
    engine::Log::Info("Offline mode exit.");
    const std::shared_ptr<MapToken> map = CurrentMapData();
    PortfolioManager& portfolio = Portfolio();
    const int64_t moment = portfolio.OfflineModeStartTime();
    // A moment of 0 means that there is no unpaid absence, which is the state PayBase leaves
    // behind.
    if (map == nullptr || moment == 0) {
        return;
    }
    const std::chrono::system_clock::duration away =
        TimeAway(Now(), *PortfolioManager::DecodeOfflineTime(moment));
    engine::Log::Info("Offline time: {}", FormatOfflineTime(away));
    if (away <= std::chrono::system_clock::duration::zero()) {
        // The clock was set back while the game was away: there is no time to pay for.
        engine::Log::Info("Offline time is not positive; no offline income.");
        return;
    }

    const Terms terms = CurrentTerms();
    const double awaySeconds = std::chrono::duration<double>(away).count();
    // Without their hooks both values are 0, and a finish reward of 0 makes the whole income 0.
    const float finishReward = _hooks.FinishReward ? _hooks.FinishReward().ToFloat() : 0.0f;
    const float durabilityValue = _hooks.DurabilityValue ? _hooks.DurabilityValue() : 0.0f;
    const std::optional<Money> income = ComputeOfflineIncome(
        PaidSeconds(awaySeconds, terms.OfflineGameWithManagerHours), map->SpeedLevel, finishReward,
        map->CarsLevel, durabilityValue, terms.OfflineModeRewardCoefficient);
    if (!income) {
        // The income is missing for one of two reasons, told apart by the lap time: a lap that
        // cannot be timed is only noted, while a sum that cannot be converted is an error.
        if (LapTime(map->SpeedLevel) > 0.0f) {
            engine::Log::Error("Offline income is not a finite number; nothing paid.");
        } else {
            engine::Log::Info("No lap can be timed at speed level {}; no offline income.", map->SpeedLevel);
        }
        return;
    }
    const Money earned = *income * OFFLINE_INCOME_FACTOR;
    engine::Log::Info("Earned offline money: {}", earned.ToString());

    // Compares the real absence, not the capped one. With a delay of 5 minutes, 299 seconds are
    // paid silently and 300 seconds open the window.
    const bool isSilent =
        awaySeconds < static_cast<double>(terms.OfflineModeStartDelayMinutes) * 60.0 || _windows == nullptr;
    // A payout may outlive the controller inside a window or video callback. The weak handle lets
    // it still pay then, and merely skips the listeners.
    auto notify = [self = _lifetime.HandleTo(*this)](const Payment& payment) {
        if (OfflineGameController* alive = self.Get()) {
            alive->_paid.Invoke(payment);
        }
    };
    auto payout = std::make_shared<Payout>(portfolio, earned, moment, !isSilent, std::move(notify));
    if (isSilent) {
        payout->PayBase();
        return;
    }
    engine::Log::Info("Showing offline income window.");
    HideMoneyReceivedEffect();
    // Held weakly, so that GoOffline can settle an open payout without keeping it alive; a strong
    // hold here would stop the destructor from paying when the window drops its callback.
    _pendingPayout = payout;
    // A window that cannot open drops the callback, and with it the last hold on the payout: paid then.
    ShowWelcomeBackWindow(earned, away, [self = _lifetime.HandleTo(*this), payout](bool isDoubled) mutable {
        OnWelcomeBackWindowClosed(self, std::move(payout), isDoubled);
    });
}

void OfflineGameController::ShowWelcomeBackWindow(const Money& earned,
                                                  std::chrono::system_clock::duration away,
                                                  std::function<void(bool)> onClosed) {
    _windows->ShowWelcomeBackWindow(earned, away, std::move(onClosed));
}

void OfflineGameController::HideMoneyReceivedEffect() {
    if (_windows != nullptr) {
        _windows->HideMoneyReceivedEffect();
    }
}

// Works through the handle because the controller may be gone by the time the player answers. The
// callback moves its payout in here, so a repeated answer arrives with null.
void OfflineGameController::OnWelcomeBackWindowClosed(const engine::WeakHandle<OfflineGameController>& self,
                                                      std::shared_ptr<Payout> payout, bool isDoubled) {
    if (payout == nullptr) {
        return;  // a second answer from the same window
    }
    OfflineGameController* controller = self.Get();
    // Doubling needs both a living controller and an ads service; without either, the player still
    // gets the base sum.
    if (!isDoubled || controller == nullptr || controller->_adsController == nullptr) {
        payout->PayBase();
        if (controller != nullptr) {
            controller->ShowMoneyReceivedEffect();
        }
        return;
    }
    // The base is not paid ahead of the video. The outcome callback now holds the payout, so if it
    // is discarded unheard, the destructor pays the base.
    controller->_adsController->TryShowRewardedVideo(DOUBLE_OFFLINE_INCOME_PLACEMENT,
                                                     [self, payout = std::move(payout)](AdState state) {
                                                         if (state == AdState::RewardReceived) {
                                                             payout->PayBonus();
                                                         } else {
                                                             payout->PayBase();
                                                         }
                                                         if (OfflineGameController* now = self.Get()) {
                                                             now->ShowMoneyReceivedEffect();
                                                         }
                                                     });
}

void OfflineGameController::ShowMoneyReceivedEffect() {
    if (_windows != nullptr) {
        _windows->ShowMoneyReceivedEffect();
    }
}

// A terms source, when set, replaces the balance record entirely. Terms are read anew on each
// return, so balance changes apply to the next absence paid.
OfflineGameController::Terms OfflineGameController::CurrentTerms() const {
    if (_termsSource) {
        return _termsSource();
    }
    const GameBalance& record = GameBalanceConfig::MainOrDefaults();
    return Terms{record.OfflineGameWithManagerHours, record.OfflineModeRewardCoefficient,
                 record.OfflineModeStartDelayMinutes};
}

std::chrono::system_clock::time_point OfflineGameController::Now() const {
    return _clock != nullptr ? _clock->Now() : std::chrono::system_clock::now();
}

// A hook, when set, has the last word: if it returns null, the current track is not tried instead.
std::shared_ptr<MapToken> OfflineGameController::CurrentMapData() const {
    if (_hooks.CurrentMapData) {
        return _hooks.CurrentMapData();
    }
    const Location* location = _locationsManager != nullptr ? _locationsManager->CurrentLocation() : nullptr;
    return location != nullptr ? location->MapData : nullptr;
}

// Valid only after Construct has supplied the portfolio.
PortfolioManager& OfflineGameController::Portfolio() const {
    return *_portfolio;
}

// Linear in the speed level. The result is not clamped, so callers must handle a lap time of 0 or
// less before dividing by it.
float OfflineGameController::LapTime(int speedLevel) {
    return BASE_LAP_SECONDS + static_cast<float>(speedLevel) * LAP_SECONDS_PER_SPEED_LEVEL;
}

std::chrono::system_clock::duration OfflineGameController::TimeAway(
    std::chrono::system_clock::time_point now, std::chrono::system_clock::time_point then) {
    using Duration = std::chrono::system_clock::duration;
    Duration::rep difference = 0;
    // Subtracting two extreme time stamps can exceed the signed range, which is undefined
    // behaviour in plain arithmetic. On overflow the result is clamped to the longest or shortest
    // duration, keeping the right sign for the caller's check.
    if (__builtin_sub_overflow(now.time_since_epoch().count(), then.time_since_epoch().count(),
                               &difference)) {
        return now > then ? Duration::max() : Duration::min();
    }
    return Duration(difference);
}

// Limits the paid time, not the time shown to the player. With a cap of 2 hours, 10000 seconds
// away are paid as 7200, while 5000 stay 5000.
double OfflineGameController::PaidSeconds(double awaySeconds, float capHours) {
    const float cap = capHours * 3600.0f;
    return awaySeconds > static_cast<double>(cap) ? static_cast<double>(cap) : awaySeconds;
}

// Laps, which may be fractional, times the reward per lap and two factors. For 3600 paid seconds,
// a lap of 20 seconds, a finish reward of 5, cars level 4, a durability factor of 0.5 and a
// coefficient of 0.1, that is 180 × 20 × 0.5 × 0.1 = 180.
std::optional<Money> OfflineGameController::ComputeOfflineIncome(double paidSeconds, int speedLevel,
                                                                 float finishReward, int carsLevel,
                                                                 float durabilityValue,
                                                                 float rewardCoefficient) {
    const float lapTime = LapTime(speedLevel);
    // Written as a negation so that NaN is refused along with 0 and negative lap times.
    if (!(lapTime > 0.0f)) {
        return std::nullopt;
    }
    const float rewardPerLap = finishReward * static_cast<float>(carsLevel);
    // Durability arrives as a percentage, so 50 gives 0.5. The lower bound keeps a worn-out track
    // earning something; it also comes first in std::max, so a NaN durability yields the minimum.
    const float durabilityFactor = std::max(MINIMUM_DURABILITY_FACTOR, durabilityValue / 100.0f);
    const double earned = paidSeconds / static_cast<double>(lapTime) * static_cast<double>(rewardPerLap) *
                          static_cast<double>(durabilityFactor) * static_cast<double>(rewardCoefficient);
    return Money::TryFromDouble(earned);
}

// Formats as [-][d.]hh:mm:ss[.fffffff]. An absence of 93784.5 seconds becomes
// "1.02:03:04.5000000": 86400 seconds make the day, and the remaining 7384 are 2 hours, 3 minutes
// and 4 seconds.
std::string OfflineGameController::FormatOfflineTime(std::chrono::system_clock::duration away) {
    // A tick is a ten-millionth of a second; anything finer is cut off.
    const int64_t ticks = std::chrono::duration_cast<Ticks>(away).count();
    // The magnitude as unsigned, so that the most negative count has one too.
    const uint64_t magnitude =
        ticks < 0 ? uint64_t{0} - static_cast<uint64_t>(ticks) : static_cast<uint64_t>(ticks);
    constexpr uint64_t TICKS_PER_SECOND = 10'000'000;
    constexpr uint64_t SECONDS_PER_DAY = 86'400;
    const uint64_t totalSeconds = magnitude / TICKS_PER_SECOND;
    const uint64_t fraction = magnitude % TICKS_PER_SECOND;
    const uint64_t days = totalSeconds / SECONDS_PER_DAY;
    std::string text = ticks < 0 ? "-" : "";
    if (days > 0) {
        text += fmt::format("{}.", days);
    }
    // The hours wrap at 24 because whole days have already been written in front.
    text +=
        fmt::format("{:02}:{:02}:{:02}", totalSeconds / 3600 % 24, totalSeconds / 60 % 60, totalSeconds % 60);
    // Padded to seven digits, since 25 ticks must read ".0000025" and not ".25". A whole number of
    // seconds gets no fraction.
    if (fraction > 0) {
        text += fmt::format(".{:07}", fraction);
    }
    return text;
}

}  // namespace zrv
