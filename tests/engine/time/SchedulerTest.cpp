/*
 * Checks when the scheduler runs the callbacks given to it: timers, per-frame ticks, watched
 * values and next-frame calls. Step runs the phases by hand in a fixed order: BeginFrame, ticks,
 * timers, next-frame calls. Each registration returns a Subscription that cancels it, and the
 * tests do so before, during and after the callback runs, and even after the scheduler is gone.
 * NextFrameTest lets a whole Engine run the frames, since there the order within the real loop
 * matters.
 */
#include "engine/time/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace {

// Runs the scheduler's phases the way the loop does.
void Step(engine::Scheduler& scheduler, float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
        scheduler.BeginFrame();
        scheduler.RunTicks(dt);
        scheduler.RunTimers(dt);
        scheduler.RunNextFrameCalls();
    }
}

// 0.5 + 0.5 is exactly 1.0 in binary, so the timer fires in the frame that reaches its time, not
// one later. It is then removed by itself, although the subscription still exists.
TEST(SchedulerTimers, OneShotFiresOnceWhenItsGameTimeHasPassed) {
    engine::Scheduler scheduler;
    int calls = 0;
    auto sub = scheduler.After(1.0f, [&] { ++calls; });
    Step(scheduler, 0.5f);
    EXPECT_EQ(calls, 0);
    Step(scheduler, 0.5f);
    EXPECT_EQ(calls, 1);
    Step(scheduler, 1.0f, 3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scheduler.TimerCount(), 0u);
}

TEST(SchedulerTimers, RepeatingFiresOncePerPeriod) {
    struct Case {
        float Period;
        float Dt;
        int Frames;
        int Expected;
    };
    // The steps are powers of two, so their sums are exact and no rounding can move a call into
    // another frame. Eight frames of 0.125 s make 1 s, two periods of 0.5; five of 0.5 s make 2.5
    // s, short of one period of 3.
    const Case cases[] = {
        {1.0f, 0.25f, 14, 3},  // 3.5 s
        {1.0f, 0.25f, 4, 1},   // exactly one period
        {0.5f, 0.125f, 8, 2},
        {3.0f, 0.5f, 5, 0},
    };
    for (const Case& c : cases) {
        engine::Scheduler scheduler;
        int calls = 0;
        auto sub = scheduler.Every(c.Period, [&] { ++calls; });
        Step(scheduler, c.Dt, c.Frames);
        EXPECT_EQ(calls, c.Expected) << "period " << c.Period << " dt " << c.Dt << " frames " << c.Frames;
    }
}

TEST(SchedulerTimers, RepeatingTimerMayCancelItselfInsideItsCallback) {
    engine::Scheduler scheduler;
    int calls = 0;
    // Declared before the timer so that the callback can refer to it. It is filled in before the
    // first Step, so it is valid by the time the callback disposes it.
    engine::Subscription sub;
    sub = scheduler.Every(1.0f, [&] {
        if (++calls == 2) {
            sub.Dispose();
        }
    });
    // The timer fires in the first two frames and ends itself in the second. The other three show
    // that it is not put back after its own callback returns.
    Step(scheduler, 1.0f, 5);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(scheduler.TimerCount(), 0u);
}

TEST(SchedulerTimers, TimerCancelledByAnEarlierOneInTheSameFrameDoesNotFire) {
    engine::Scheduler scheduler;
    std::vector<std::string> calls;
    engine::Subscription second;
    auto first = scheduler.After(1.0f, [&] {
        calls.push_back("first");
        second.Dispose();
    });
    // Both timers come due in the same frame, and the one started first runs first. The second
    // frame shows that the cancelled timer is dropped, not just put off.
    second = scheduler.After(1.0f, [&] { calls.push_back("second"); });
    Step(scheduler, 1.0f, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

// The outer timer fires in frame 1 and starts one with no delay, which must wait for frame 2. If
// it ran at once, a timer that keeps restarting itself with no delay would never let the frame
// end.
TEST(SchedulerTimers, TimerStartedInsideACallbackCountsFromThen) {
    engine::Scheduler scheduler;
    std::vector<int> firedAtFrame;
    int frame = 0;
    engine::Subscription inner;
    auto outer =
        scheduler.After(0.0f, [&] { inner = scheduler.After(0.0f, [&] { firedAtFrame.push_back(frame); }); });
    for (frame = 1; frame <= 3; ++frame) {
        Step(scheduler, 0.1f);
    }
    EXPECT_EQ(firedAtFrame, (std::vector<int>{2}));
}

TEST(SchedulerTimers, DisposingAfterTheSchedulerIsGoneIsSafe) {
    engine::Subscription sub;
    {
        engine::Scheduler scheduler;
        // The subscription outlives its scheduler here, so Dispose below must not reach into the
        // destroyed object.
        sub = scheduler.Every(1.0f, [] {});
    }
    sub.Dispose();
    EXPECT_FALSE(sub.IsActive());
}

TEST(SchedulerTicks, TickReceivesTheFrameTimeUntilDisposed) {
    engine::Scheduler scheduler;
    std::vector<float> seen;
    engine::Subscription tick;
    tick = scheduler.EveryFrame([&](float dt) {
        seen.push_back(dt);
        // The tick disposes itself inside its second call, so the frame of 0.3 s is not seen.
        if (seen.size() == 2) {
            tick.Dispose();
        }
    });
    Step(scheduler, 0.1f);
    Step(scheduler, 0.2f);
    Step(scheduler, 0.3f);
    EXPECT_EQ(seen, (std::vector<float>{0.1f, 0.2f}));
    EXPECT_EQ(scheduler.TickCount(), 0u);
}

TEST(SchedulerWatch, DeliversTheFirstValueThenOnlyChanges) {
    engine::Scheduler scheduler;
    int source = 3;
    std::vector<int> seen;
    // The first function is asked for the value in each frame, and the second is called when it
    // differs from the last one. The five frames read 3, 3, 4, 3, 3 and deliver 3, 4, 3: going
    // back to an earlier value is a change too.
    auto watch = scheduler.Watch<int>([&] { return source; }, [&](const int& v) { seen.push_back(v); });
    Step(scheduler, 0.1f);
    Step(scheduler, 0.1f);
    source = 4;
    Step(scheduler, 0.1f);
    source = 3;
    Step(scheduler, 0.1f);
    Step(scheduler, 0.1f);
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 3}));
}

// Next-frame calls are about frames, so these run through the engine's loop.
class NextFrameTest : public ::testing::Test {
  protected:
    engine::Engine _engine;
    int _frame = 0;

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // Counted before the frame runs, so a callback sees the number of the frame it runs
            // in, starting with 1.
            ++_frame;
            _engine.Frame(0.02f);
        }
    }
};

TEST_F(NextFrameTest, CallQueuedBeforeTheFirstFrameRunsInIt) {
    std::vector<int> ranAt;
    auto sub = _engine.GetScheduler().NextFrame([&] { ranAt.push_back(_frame); });
    Frames(3);
    EXPECT_EQ(ranAt, (std::vector<int>{1}));
}

TEST_F(NextFrameTest, CallQueuedFromANextFrameCallRunsOneFrameLater) {
    std::vector<int> ranAt;
    std::vector<engine::Subscription> subs;
    // The function queues itself again by capturing itself by reference, so it has to be a named
    // std::function that outlives the frames below.
    std::function<void()> retry = [&] {
        ranAt.push_back(_frame);
        if (ranAt.size() < 3) {
            // Appended, not assigned over the earlier subscription, since that one belongs to the
            // call that is running now.
            subs.push_back(_engine.GetScheduler().NextFrame(retry));
        }
    };
    subs.push_back(_engine.GetScheduler().NextFrame(retry));
    // Two frames more than the three calls need, to show that the chain has ended.
    Frames(5);
    EXPECT_EQ(ranAt, (std::vector<int>{1, 2, 3}));
}

TEST_F(NextFrameTest, CallQueuedDuringAFrameRunsInTheFollowingFrame) {
    // Queued from a timer (same phase order as Update): "next frame" is never the current one.
    std::vector<int> ranAt;
    // Lives outside the timer's callback so that the queued call is still subscribed in the next
    // frame.
    engine::Subscription call;
    auto timer = _engine.GetScheduler().After(
        0.0f, [&] { call = _engine.GetScheduler().NextFrame([&] { ranAt.push_back(_frame); }); });
    Frames(3);
    EXPECT_EQ(ranAt, (std::vector<int>{2}));
}

TEST_F(NextFrameTest, CancelledCallNeverRuns) {
    int calls = 0;
    // Cancelled before any frame has run. The pending count below shows that the entry is gone
    // from the queue too.
    auto sub = _engine.GetScheduler().NextFrame([&] { ++calls; });
    sub.Dispose();
    Frames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(_engine.GetScheduler().PendingNextFrameCount(), 0u);
}

}  // namespace
