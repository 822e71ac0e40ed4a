/*
 * Checks the queue that brings work from other threads to the main thread: RunOnMainThread stores
 * an action, and Update runs the waiting ones on the thread that calls it. Update is called by
 * hand in most tests and by an attached engine in the last. The tests fix the order of actions,
 * that each runs once, and what happens when an action queues another or throws.
 */
#include "balance/Dispatcher.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"

namespace zrv {
namespace {

TEST(Dispatcher, ActionsFromTwoThreadsRunOnceEachInQueueOrder) {
    Dispatcher dispatcher;
    constexpr int PER_THREAD = 2000;
    std::vector<int> ran;  // written on this thread only, by the actions
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&dispatcher, &ran, t] {
            for (int i = 0; i < PER_THREAD; ++i) {
                dispatcher.RunOnMainThread([&ran, t, i] { ran.push_back(t * PER_THREAD + i); });
            }
        });
    }
    // Both threads must be finished before Update, so that one call finds all 4000 actions.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_TRUE(ran.empty()) << "nothing runs before the frame's dispatch";
    dispatcher.Update();
    ASSERT_EQ(ran.size(), 2u * PER_THREAD);
    // Holds the value expected next from each thread. Thread 0 queues 0 to 1999 and thread 1
    // queues 2000 to 3999, so 2001 / 2000 = 1 is compared with next[1]. How the two threads
    // interleave is left open.
    std::vector<int> next{0, PER_THREAD};
    for (int value : ran) {
        const int t = value / PER_THREAD;
        EXPECT_EQ(value, next[t]) << "each thread's actions in the order it queued them, each once";
        next[t] = value + 1;
    }
    dispatcher.Update();
    EXPECT_EQ(ran.size(), 2u * PER_THREAD) << "nothing runs twice";
}

TEST(Dispatcher, QueueingWhileAnotherThreadQueuesAndTheFrameRuns) {
    Dispatcher dispatcher;
    std::atomic<bool> isDone{false};
    int ran = 0;
    std::thread producer([&] {
        for (int i = 0; i < 5000; ++i) {
            dispatcher.RunOnMainThread([&ran] { ++ran; });
        }
        isDone = true;
    });
    // Update runs here while the producer is still queueing. The plain int is enough for ran,
    // since the actions run on this thread alone.
    while (!isDone) {
        dispatcher.Update();
    }
    producer.join();
    // Actions queued after the last Update in the loop, but before the flag was seen, are picked
    // up here.
    dispatcher.Update();
    EXPECT_EQ(ran, 5000);
}

TEST(Dispatcher, ActionsQueuedByAnActionRunNextFrame) {
    Dispatcher dispatcher;
    std::vector<int> ran;
    dispatcher.RunOnMainThread([&] {
        ran.push_back(1);
        // Queued while Update is running, so it waits for the next call. Otherwise an action that
        // queues itself again would keep a frame from ending.
        dispatcher.RunOnMainThread([&] { ran.push_back(3); });
    });
    dispatcher.RunOnMainThread([&] { ran.push_back(2); });
    dispatcher.Update();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    dispatcher.Update();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(Dispatcher, AThrowingActionDoesNotMakeOthersRunTwice) {
    Dispatcher dispatcher;
    int ran = 0;
    dispatcher.RunOnMainThread([&] { ++ran; });
    dispatcher.RunOnMainThread([] { throw std::runtime_error("bad action"); });
    EXPECT_THROW(dispatcher.Update(), std::runtime_error);
    dispatcher.RunOnMainThread([&] { ran += 10; });
    dispatcher.Update();
    dispatcher.RunOnMainThread([&] { ran += 100; });
    EXPECT_NO_THROW(dispatcher.Update());
    // 1 + 10 + 100: each counting action ran once. Running the first one again after the exception
    // would give 112.
    EXPECT_EQ(ran, 111);
}

TEST(Dispatcher, TheEngineRunsItOncePerFrameWhileAttached) {
    engine::Engine engine;
    Dispatcher dispatcher;
    int ran = 0;
    dispatcher.Attach(engine);
    EXPECT_TRUE(dispatcher.IsAttached());
    dispatcher.RunOnMainThread([&] { ++ran; });
    engine.Frame(0.02f);
    EXPECT_EQ(ran, 1);
    engine.SetApplicationPaused(true);
    dispatcher.RunOnMainThread([&] { ++ran; });
    engine.Frame(0.02f);
    EXPECT_EQ(ran, 2) << "the dispatcher also runs while the application is paused";
    dispatcher.Detach(engine);
    EXPECT_FALSE(dispatcher.IsAttached());
    dispatcher.RunOnMainThread([&] { ++ran; });
    // The action queued after Detach is not run by this frame, so the count stays at 2.
    engine.Frame(0.02f);
    EXPECT_EQ(ran, 2);
}

}  // namespace
}  // namespace zrv
