#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

#include "common/BoosterType.h"
#include "common/Money.h"
#include "engine/EngineFwd.h"
#include "engine/di/IInitializable.h"
#include "engine/reactive/CallbackList.h"
#include "engine/reactive/DisposableBag.h"
#include "engine/reactive/LifetimeToken.h"

namespace zrv {

class IAdsController;
class IGameWindows;
class PortfolioManager;
class UpgradesManager;

// The timed boosters and the investment offers. Keeps every booster's remaining seconds, counts them
// down each frame, applies a booster after its video, and offers an investment one minute after start-up
// and then every InvestmentCooldownMinutes. A container-made service initialised after UpgradesManager and
// ActualGameState. Main thread only: the countdown, the timers and the video outcomes all arrive there.
class BoostersManager : public engine::IInitializable {
  public:
    using Dependencies = std::tuple<engine::SignalBus&, engine::Scheduler&>;

    static constexpr int MINIMUM_INVESTMENT_LEVEL = 3;
    static constexpr float FIRST_INVESTMENT_DELAY_SECONDS = 60.0f;

    // The boosters the table holds, in countdown order. There is no Speed entry.
    static constexpr std::array<BoosterType, 4> BOOSTER_ORDER = {
        BoosterType::Reward, BoosterType::Cars, BoosterType::Durability, BoosterType::Experience};

    BoostersManager(engine::SignalBus& bus, engine::Scheduler& scheduler);
    // The collaborators of the offers (the container supplies them). Without them the table and the
    // countdown still work, and offers and investment ticks must not happen.
    void Construct(IGameWindows& windows, UpgradesManager& upgrades, IAdsController& ads,
                   PortfolioManager& portfolio);
    ~BoostersManager() override;
    BoostersManager(const BoostersManager&) = delete;
    BoostersManager& operator=(const BoostersManager&) = delete;

    // Creates the table, starts the per-frame countdown and, once constructed with its collaborators, the
    // investment timer.
    void Initialize() override;

    // Seconds still to run per booster (0: idle). Empty until Initialize; then exactly the four of
    // BOOSTER_ORDER.
    const std::map<BoosterType, float>& BoosterRemainingSeconds() const { return _remainingSeconds; }
    // The table has an entry for the type and it is above 0.
    [[nodiscard]] bool IsBoosterRunning(BoosterType type) const;

    // Adds one full duration (DurationMinutes of the type's balance row); fires the start signal only
    // when the booster was idle. A type outside the table, or without a positive duration in the
    // balance, is logged and not applied: it would start and never end.
    void ApplyBooster(BoosterType type);

    // The HUD's offered booster button: shows the booster window; on accept asks for the video
    // "Booster_{type}" and applies the booster when the video was watched.
    void OnBoosterButtonPressed(BoosterType type);

    // One countdown step of `dt` seconds (the per-frame tick); at most one booster ends per step.
    void CountDown(float dt);
    // One investment offer (the investment timer's tick): the falling button, from level 3 and only while
    // a video is available.
    void OfferInvestment();
    // The investment button's click: fixes the reward now and shows the investment window; on accept asks
    // for the "Investment" video and pays the reward when it was watched.
    void OnInvestmentButtonClicked();
    // InvestmentCoefficient × the sum of the four prices, in single precision, truncated; 0 for a sum past
    // the float range.
    static Money ComputeInvestmentReward(float coefficient, float car, float durability, float speed,
                                         float reward);

    // Called for every booster applied (started or extended) from now on.
    [[nodiscard]] engine::Subscription AddBoosterGrantedListener(std::function<void(BoosterType)> listener) {
        return _boosterGranted.Add(std::move(listener));
    }
    // Called with the reward of every investment paid from now on.
    [[nodiscard]] engine::Subscription AddInvestmentGrantedListener(
        std::function<void(const Money&)> listener) {
        return _investmentGranted.Add(std::move(listener));
    }

  private:
    void StartRepeatedInvestmentOffers();

    engine::SignalBus& _bus;
    engine::Scheduler& _scheduler;
    IGameWindows* _windows = nullptr;
    UpgradesManager* _upgrades = nullptr;
    IAdsController* _ads = nullptr;
    PortfolioManager* _portfolio = nullptr;

    std::map<BoosterType, float> _remainingSeconds;
    engine::DisposableBag _timers;
    engine::CallbackList<BoosterType> _boosterGranted;
    engine::CallbackList<const Money&> _investmentGranted;
    // Window callbacks and video outcomes may arrive after this service is gone; they check it first.
    engine::LifetimeToken _lifetime;
};

}  // namespace zrv
