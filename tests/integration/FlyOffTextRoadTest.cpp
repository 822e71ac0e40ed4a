/*
 * Drives the running game frame by frame until a car first crosses the finish line, then checks
 * the fly-off text that crossing produced. A signal handler takes a snapshot of the text, the
 * reward and both positions while the crossing is still being announced, and the checks run on
 * that snapshot after the loop. The pooled text itself is followed through a handle, which shows
 * whether it has gone back.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/NumericsExtensions.h"
#include "common/Signals.h"
#include "economy/ActualGameState.h"
#include "engine/core/Engine.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/pool/PoolHandle.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/signals/SignalBus.h"
#include "engine/ui/Text.h"
#include "game/GameApplication.h"
#include "support/RunningGame.h"
#include "support/TempDirectory.h"
#include "ui/worldspace/FlyOffText.h"
#include "world/Vehicle.h"
#include "world/VehicleSignals.h"

namespace {

// In the running game a real crossing of the finish line takes a text from the fly-off pool, showing the
// reward just paid above the car, and the text goes back to the pool after its flight.
TEST(FlyOffTextRoadTest, ARealCrossingSendsTheRewardFlyingOffTheCar) {
    support::TempDirectory directory;
    engine::LogCapture log;
    zrv_test::RunningGame run(directory.Path());
    ASSERT_NO_FATAL_FAILURE(run.StartMainScene());
    engine::Engine& engine = run.Engine();
    constexpr float FRAME = zrv_test::RunningGame::FRAME;
    engine::Container& container = run.Container();
    auto& pool = container.Resolve<zrv::FlyOffText::FlyOffDamagePool>();
    EXPECT_EQ(pool.Size(), zrv::FlyOffText::INITIAL_POOL_SIZE);
    zrv::ActualGameState& state = container.Resolve<zrv::ActualGameState>();

    struct Crossing {
        engine::PoolHandle<zrv::FlyOffText> Text;
        std::string Label;
        std::string Reward;
        // Copied at the moment of the crossing, because the car and the text both move on in later
        // frames.
        engine::Vector3 TextPosition;
        engine::Vector3 CarPosition;
    };
    std::optional<Crossing> first;
    // Subscribed after the fly-off controller, so the text of this crossing is already out.
    engine::Subscription watch =
        container.Resolve<engine::SignalBus>().Subscribe<zrv::FinishLineCrossedSignal>(
            [&](const zrv::FinishLineCrossedSignal& signal) {
                // Only the first crossing counts, and one without a vehicle is skipped because the
                // car's position is read below.
                if (first || signal.Vehicle == nullptr) {
                    return;
                }
                Crossing c;
                c.Reward = zrv::NumericsExtensions::ToUIString(state.ActualFinishReward().Value());
                c.CarPosition = signal.Vehicle->GetGameObject().GetTransform().Position();
                for (size_t i = 0; i < pool.Group().ChildCount(); ++i) {
                    engine::GameObject& copy = *pool.Group().Child(i);
                    auto* text = copy.GetComponent<zrv::FlyOffText>();
                    // Zero progress on an active copy marks a text that has just started, as
                    // opposed to one still flying from earlier.
                    if (copy.IsActiveSelf() && text->Progress() == 0.0f) {
                        c.Text = pool.HandleOf(*text);
                        c.Label = text->Label()->GetText();
                        c.TextPosition = copy.GetTransform().Position();
                    }
                }
                // Stored even when no fresh text was found; the handle then stays at its default
                // and the validity check after the loop reports it.
                first = c;
            });
    // Gives up after 3600 frames, and otherwise stops right after the frame of the crossing, so
    // the flight below is timed from there.
    for (int i = 0; i < 60 * 60 && !first; ++i) {
        engine.Frame(FRAME);
    }
    ASSERT_TRUE(first.has_value()) << "no car crossed the finish line within a minute";
    ASSERT_TRUE(first->Text.IsValid());
    EXPECT_EQ(first->Label, first->Reward);
    // An exact comparison works because the text was sampled before its flight moved it: a car at
    // height 1 gives a text at height 4.
    EXPECT_EQ(first->TextPosition, first->CarPosition + engine::Vector3(0.0f, 3.0f, 0.0f));
    for (int i = 0; i < 70; ++i) {
        engine.Frame(FRAME);
    }
    EXPECT_FALSE(first->Text.IsValid()) << "the text is still flying after more than its flight time";
    EXPECT_EQ(log.ErrorCount(), 0u);
}

}  // namespace
