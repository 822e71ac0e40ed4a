#pragma once

#include <array>
#include <map>
#include <tuple>

#include "core/BoosterType.h"
#include "engine/di/IInitializable.h"
#include "engine/reactive/DisposableBag.h"

namespace engine {
class Scheduler;
class SignalBus;
}  // namespace engine

namespace zrv {

// The timed boosters: keeps every booster's remaining seconds, counts them down each frame and applies a
// booster (start or extension). A container-made service initialised after UpgradesManager and
// ActualGameState. Main thread only: the countdown and every caller run there.
class BoostersManager : public engine::IInitializable {
  public:
    // The scheduler defaults to the current engine's when not bound.
    using Dependencies = std::tuple<engine::SignalBus&, engine::Scheduler*>;

    // The boosters the table holds, in countdown order. There is no Speed entry.
    static constexpr std::array<BoosterType, 4> BOOSTER_ORDER = {
        BoosterType::Reward, BoosterType::Cars, BoosterType::Durability, BoosterType::Experience};

    BoostersManager(engine::SignalBus& bus, engine::Scheduler* scheduler);
    ~BoostersManager() override;
    BoostersManager(const BoostersManager&) = delete;
    BoostersManager& operator=(const BoostersManager&) = delete;

    // Creates the table and starts the per-frame countdown.
    void Initialize() override;

    // Seconds still to run per booster (0: idle). Empty until Initialize; then exactly the four of
    // BOOSTER_ORDER.
    const std::map<BoosterType, float>& BoosterRemainingSeconds() const { return _remainingSeconds; }
    // The table has an entry for the type and it is above 0.
    bool IsBoosterRunning(BoosterType type) const;

    // Adds one full duration (DurationMinutes of the type's balance row); fires the start signal only
    // when the booster was idle. A type outside the table, or without a positive duration in the
    // balance, is logged and not applied: it would start and never end.
    void ApplyBooster(BoosterType type);

    // One countdown step of `dt` seconds (the per-frame tick); at most one booster ends per step.
    void CountDown(float dt);

  private:
    engine::SignalBus& _bus;
    engine::Scheduler& _scheduler;

    std::map<BoosterType, float> _remainingSeconds;
    engine::DisposableBag _timers;
};

}  // namespace zrv
