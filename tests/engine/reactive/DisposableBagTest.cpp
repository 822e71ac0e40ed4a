/*
 * Checks how subscriptions are cancelled, through a bag that holds many of them and through a
 * callback list that changes while it is being invoked. A bag cancels in reverse order of adding
 * and can be filled again. A list tolerates additions, and even its own destruction, from inside a
 * callback.
 */
#include "engine/reactive/DisposableBag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/reactive/CallbackList.h"

namespace {

TEST(DisposableBag, DisposeCancelsEverythingNewestFirst) {
    std::vector<std::string> cancelled;
    engine::DisposableBag bag;
    bag += engine::Subscription([&] { cancelled.push_back("first"); });
    bag += engine::Subscription([&] { cancelled.push_back("second"); });
    bag.Dispose();
    EXPECT_EQ(cancelled, (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(bag.Count(), 0u);
    bag.Dispose();  // twice is harmless
    EXPECT_EQ(cancelled.size(), 2u);
}

TEST(DisposableBag, ReusableAfterDispose) {
    // Pooled objects dispose their bag at despawn and fill it again at the next spawn.
    engine::CallbackList<> list;
    int calls = 0;
    engine::DisposableBag bag;
    bag += list.Add([&] { ++calls; });
    bag.Dispose();
    bag += list.Add([&] { ++calls; });
    // Only the second subscription is left to answer, since the first was cancelled with the bag.
    list.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(list.Count(), 1u);
}

TEST(CallbackList, CallbackAddedDuringInvokeRunsFromTheNextInvoke) {
    engine::CallbackList<int> list;
    std::vector<std::string> calls;
    engine::Subscription added;
    auto adder = list.Add([&](int n) {
        calls.push_back("adder" + std::to_string(n));
        // Without this guard Invoke(2) would replace the subscription made during Invoke(1).
        if (!added.IsActive()) {
            added = list.Add([&](int m) { calls.push_back("added" + std::to_string(m)); });
        }
    });
    list.Invoke(1);
    list.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"adder1", "adder2", "added2"}));
}

TEST(CallbackList, CallbackMayDestroyTheListOwner) {
    auto list = std::make_unique<engine::CallbackList<>>();
    int after = 0;
    // The callback destroys the very list that is calling it, so Invoke must not rely on the
    // list's members afterwards. Both subscriptions are then disposed with no list behind them.
    auto killer = list->Add([&] { list.reset(); });
    auto next = list->Add([&] { ++after; });
    list->Invoke();
    EXPECT_EQ(list, nullptr);
    killer.Dispose();
    next.Dispose();
}

}  // namespace
