#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "app/headless/AutoplayCounters.h"
#include "app/headless/VehicleTapper.h"
#include "common/Signals.h"
#include "economy/GameController.h"
#include "engine/core/Engine.h"
#include "engine/di/Container.h"
#include "engine/scene/Scene.h"
#include "engine/signals/SignalBus.h"
#include "game/GameApplication.h"
#include "portfolio/PortfolioManager.h"
#include "support/AllocationCounter.h"
#include "support/RunningGame.h"
#include "support/TempDirectory.h"
#include "world/LocationsManager.h"
#include "world/VehicleSignals.h"

namespace {

// The autoplay's finger in the running game: a tap it places where the racing camera shows a moving car
// reaches that car through the game's own tap detection, and looking and tapping allocate nothing.
TEST(AutoplayTapTest, TapsWhereTheCameraShowsACarBoostItWithoutAllocating) {
    support::TempDirectory directory;
    zrv_test::RunningGame run(directory.Path());
    ASSERT_NO_FATAL_FAILURE(run.StartMainScene());
    engine::Engine& engine = run.Engine();
    constexpr float FRAME = zrv_test::RunningGame::FRAME;
    engine::Container& container = run.Container();
    zrv::LocationsManager& locations = container.Resolve<zrv::LocationsManager>();
    zrv::GameController& controller = container.Resolve<zrv::GameController>();
    const zrv::PortfolioManager& portfolio = run.Portfolio();
    uint64_t boosts = 0;
    engine::Subscription boosted =
        container.Resolve<engine::SignalBus>().SubscribeNoArgs<zrv::VehicleBoostedSignal>([&] { ++boosts; });

    app::VehicleTapper tapper(7);
    app::AutoplayCounters counters;
    uint64_t allocations = 0;
    // Long enough for the first cars to leave the start and for a few boost taps.
    for (int frame = 0; frame < 60 * 45; ++frame) {
        engine.Frame(FRAME);
        if (frame % 6 != 0) {
            continue;
        }
        // The counter sees every thread: only looks while no save thread runs (only this thread starts one).
        std::optional<zrv_test::AllocationCounter> counter;
        if (!portfolio.IsSaving()) {
            counter.emplace();
        }
        tapper.Update(engine.Time(), locations.CurrentLocation(), controller.ActiveCamera(), engine.Pointer(),
                      counters);
        allocations += counter ? counter->Count() : 0;
    }
    EXPECT_GE(counters.BoostsTried, 2u);
    EXPECT_EQ(counters.Taps, counters.BoostsTried + counters.RescuesTried);
    // A tap reaches every car near its point; a car tapped shortly before through a neighbour is on its
    // cooldown, so not every aimed tap need boost.
    EXPECT_GE(boosts * 2, counters.BoostsTried);
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
