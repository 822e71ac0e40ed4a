#include <gtest/gtest.h>

#include <optional>

#include "common/Money.h"
#include "common/Signals.h"
#include "economy/ActualGameState.h"
#include "engine/core/Engine.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/signals/SignalBus.h"
#include "game/GameApplication.h"
#include "portfolio/PortfolioManager.h"
#include "support/RunningGame.h"
#include "support/TempDirectory.h"
#include "world/Location.h"
#include "world/LocationsManager.h"
#include "world/VehicleSignals.h"

namespace {

// One finish-line crossing in the running game: a real car on the real track enters the finish-line
// trigger, the location announces it, the game controller pays the finish reward and the experience.
TEST(FinishLineRoadTest, ARealCarCrossingPaysTheFinishRewardAndTheExperience) {
    support::TempDirectory directory;
    engine::LogCapture log;
    zrv_test::RunningGame run(directory.Path());
    ASSERT_NO_FATAL_FAILURE(run.StartMainScene());
    engine::Engine& engine = run.Engine();
    constexpr float FRAME = zrv_test::RunningGame::FRAME;
    engine::Container& container = run.Container();
    zrv::PortfolioManager& portfolio = run.Portfolio();
    zrv::ActualGameState& state = container.Resolve<zrv::ActualGameState>();

    struct Crossing {
        zrv::Money Paid;
        zrv::Money Reward;
        int Experience = 0;
        int Gain = 0;
        int Bar = 0;
    };
    std::optional<Crossing> first;
    zrv::Money before = portfolio.Money().Value();
    int experienceBefore = portfolio.Experience().Value();
    // Subscribed after the game controller, so this handler sees the balance it has just paid.
    engine::Subscription watch =
        container.Resolve<engine::SignalBus>().Subscribe<zrv::FinishLineCrossedSignal>(
            [&](const zrv::FinishLineCrossedSignal& signal) {
                if (!first && signal.Vehicle != nullptr) {
                    first =
                        Crossing{portfolio.Money().Value() - before, state.ActualFinishReward().Value(),
                                 portfolio.Experience().Value() - experienceBefore,
                                 state.ActualFinishExperienceGain(), portfolio.CurrentLevelMaxExperience()};
                }
            });
    for (int i = 0; i < 60 * 60 && !first; ++i) {
        before = portfolio.Money().Value();
        experienceBefore = portfolio.Experience().Value();
        engine.Frame(FRAME);
    }
    ASSERT_TRUE(first.has_value()) << "no car crossed the finish line within a minute";
    EXPECT_EQ(first->Paid, first->Reward);
    EXPECT_GT(first->Reward, zrv::Money(0));
    // The gain, capped at a full bar.
    EXPECT_EQ(first->Experience, std::min(first->Gain, first->Bar - experienceBefore));
    EXPECT_EQ(log.ErrorCount(), 0u);
}

}  // namespace
