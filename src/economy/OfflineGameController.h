#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/Money.h"
#include "engine/EngineFwd.h"
#include "engine/reactive/CallbackList.h"
#include "engine/reactive/LifetimeToken.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace zrv {

class IAdsController;
class LocationsManager;
class PortfolioManager;
class IGameWindows;
struct MapToken;

// Pays the current location's earnings for the time the game spent in the background or closed. Notes
// the moment of going offline (pause, quit) in the portfolio, and on coming back (resume, start) pays:
// short absences at once, longer ones through the welcome-back window, where a video doubles the sum.
// A scene component; every hook and callback runs on the main thread.
class OfflineGameController : public engine::Component {
  public:
    static constexpr const char* DOUBLE_OFFLINE_INCOME_PLACEMENT = "DoubleOfflineIncome";
    // Offline income is always doubled.
    static constexpr int OFFLINE_INCOME_FACTOR = 2;
    // Seconds per lap: base + speed level × step, in single precision.
    static constexpr float BASE_LAP_SECONDS = 10.0f;
    static constexpr float LAP_SECONDS_PER_SPEED_LEVEL = -0.05f;
    static constexpr float MINIMUM_DURABILITY_FACTOR = 0.5f;

    // What the controller asks of the scene's locations and game state. The composition root fills these
    // in; each is called on the main thread.
    struct Hooks {
        // The current location's progress record; null while no location is shown. Defaults to the
        // locations manager's current location.
        std::function<std::shared_ptr<MapToken>()> CurrentMapData;
        // The current finish reward (its permanent doubling and a running Reward booster included).
        std::function<Money()> FinishReward;
        // The current durability value, 0 to 90 and below.
        std::function<float()> DurabilityValue;
    };

    // The balance numbers of one payout.
    struct Terms {
        float OfflineGameWithManagerHours = 0.0f;
        float OfflineModeRewardCoefficient = 0.0f;
        float OfflineModeStartDelayMinutes = 0.0f;
    };

    // One sum paid to the balance: the base of a return (once per coming back) or a video's bonus.
    struct Payment {
        zrv::Money Amount;
        bool IsBonus = false;
        // The welcome-back window was shown for this return.
        bool IsThroughWindow = false;
    };

    OfflineGameController();
    ~OfflineGameController() override;

    void InjectDependencies(engine::Container& container) override;
    // The clock defaults to the system clock.
    void Construct(IAdsController& adsController, engine::SignalBus& signalBus, engine::IDeviceClock* clock,
                   PortfolioManager& portfolio, IGameWindows* windows, LocationsManager* locationsManager);
    void SetHooks(Hooks hooks) { _hooks = std::move(hooks); }
    // The balance numbers; by default the game balance table's.
    void SetTermsSource(std::function<Terms()> source) { _termsSource = std::move(source); }

    // Marks the application started and pays for the time since the game last went offline.
    void Start() override;
    // Ignored before Start. Pausing writes the vehicles (GamePausedSignal) and goes offline; resuming
    // comes back.
    void OnApplicationPause(bool isPaused) override;
    void OnApplicationQuit() override;

    [[nodiscard]] bool IsOfflineMode() const { return _isOfflineMode; }
    // Called for every offline payment from now on, while this controller lives.
    [[nodiscard]] engine::Subscription AddPaymentListener(std::function<void(const Payment&)> listener) {
        return _paid.Add(std::move(listener));
    }
    [[nodiscard]] bool IsApplicationStarted() const { return _isApplicationStarted; }

    // Seconds per lap at this speed level; not positive from level 200 on.
    static float LapTime(int speedLevel);
    // The income of `paidSeconds` before the final doubling: (seconds / lap time) × (finish reward × cars
    // level) × max(0.5, durability / 100) × coefficient, the products in double precision from single-
    // precision factors, truncated toward zero. None when the lap time is not positive or the result is
    // not finite.
    static std::optional<Money> ComputeOfflineIncome(double paidSeconds, int speedLevel, float finishReward,
                                                     int carsLevel, float durabilityValue,
                                                     float rewardCoefficient);
    // now − then, held at the duration's range: a stored moment centuries off (a damaged save) would
    // overflow it, and then counts as the longest time away.
    static std::chrono::system_clock::duration TimeAway(std::chrono::system_clock::time_point now,
                                                        std::chrono::system_clock::time_point then);
    // The paid seconds: the time away, or the cap (hours × 3600 in single precision) when longer.
    static double PaidSeconds(double awaySeconds, float capHours);
    // "[-][d.]hh:mm:ss[.fffffff]": days only when there are any, the fraction in 100-ns ticks only when
    // not zero (00:05:12.3456789).
    static std::string FormatOfflineTime(std::chrono::system_clock::duration away);

  private:
    class Payout;

    void GoOffline();
    void TryComeBack();
    void ComeBack();
    // May run after this component is gone (`self` then yields null): the payout does not need it.
    static void OnWelcomeBackWindowClosed(const engine::WeakHandle<OfflineGameController>& self,
                                          std::shared_ptr<Payout> payout, bool isDoubled);
    void ShowWelcomeBackWindow(const Money& earned, std::chrono::system_clock::duration away,
                               std::function<void(bool)> onClosed);
    void HideMoneyReceivedEffect();
    void ShowMoneyReceivedEffect();
    Terms CurrentTerms() const;
    std::chrono::system_clock::time_point Now() const;
    PortfolioManager& Portfolio() const;
    std::shared_ptr<MapToken> CurrentMapData() const;

    IAdsController* _adsController = nullptr;
    engine::SignalBus* _signalBus = nullptr;
    engine::IDeviceClock* _clock = nullptr;
    PortfolioManager* _portfolio = nullptr;
    IGameWindows* _windows = nullptr;
    LocationsManager* _locationsManager = nullptr;
    Hooks _hooks;
    std::function<Terms()> _termsSource;

    bool _isOfflineMode = false;
    bool _isApplicationStarted = false;
    engine::Subscription _locationChanged;
    // The income shown in the welcome-back window until the player answers.
    std::weak_ptr<Payout> _pendingPayout;
    engine::CallbackList<const Payment&> _paid;
    // Callbacks handed to windows and videos hold a weak reference: they may outlive this component.
    engine::LifetimeToken _lifetime;
};

}  // namespace zrv
