/*
 * Checks a bus that carries each signal type to its own subscribers, in the order they subscribed.
 * A type is declared first; Subscribe then returns a Subscription, and delivery lasts as long as
 * that object lives or until it is disposed. Handlers may add or cancel subscriptions during a
 * delivery, and a Subscription may outlive the bus.
 */
#include "engine/signals/SignalBus.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PingSignal {
    int Value = 0;
};
struct SilentSignal {};

TEST(SignalBus, DeliversInSubscriptionOrder) {
    engine::SignalBus bus;
    bus.DeclareSignal<PingSignal>();
    std::vector<std::string> calls;
    auto a = bus.Subscribe<PingSignal>(
        [&](const PingSignal& s) { calls.push_back("a" + std::to_string(s.Value)); });
    // A handler without arguments shares the same queue, so it is called between a and c.
    auto b = bus.SubscribeNoArgs<PingSignal>([&] { calls.push_back("b"); });
    auto c = bus.Subscribe<PingSignal>(
        [&](const PingSignal& s) { calls.push_back("c" + std::to_string(s.Value)); });
    bus.Fire(PingSignal{7});
    EXPECT_EQ(calls, (std::vector<std::string>{"a7", "b", "c7"}));
}

TEST(SignalBus, HandlerMayUnsubscribeItselfDuringDelivery) {
    engine::SignalBus bus;
    bus.DeclareSignal<PingSignal>();
    int selfCalls = 0;
    int otherCalls = 0;
    // Declared on its own first, because the handler captures it by reference and disposes it from
    // inside the call.
    engine::Subscription self;
    self = bus.Subscribe<PingSignal>([&](const PingSignal&) {
        ++selfCalls;
        self.Dispose();
    });
    auto other = bus.Subscribe<PingSignal>([&](const PingSignal&) { ++otherCalls; });
    bus.Fire(PingSignal{});
    bus.Fire(PingSignal{});
    EXPECT_EQ(selfCalls, 1);
    // The second handler hears both firings: the first one's leaving during delivery must not make
    // the bus skip its neighbour.
    EXPECT_EQ(otherCalls, 2);
    EXPECT_EQ(bus.SubscriberCount<PingSignal>(), 1u);
}

TEST(SignalBus, FiringWithoutSubscribersIsSilent) {
    // Optional or not, a signal nobody listens to is neither an error nor a log line.
    engine::LogCapture log;
    engine::SignalBus bus;
    bus.DeclareSignal<SilentSignal>(true);
    bus.DeclareSignal<PingSignal>(false);
    bus.Fire(SilentSignal{});
    bus.Fire(PingSignal{3});
    EXPECT_EQ(bus.SubscriberCount<SilentSignal>(), 0u);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(SignalBus, HandlerMayUnsubscribeAnotherDuringDelivery) {
    engine::SignalBus bus;
    bus.DeclareSignal<PingSignal>();
    std::vector<std::string> calls;
    engine::Subscription later;
    auto first = bus.Subscribe<PingSignal>([&](const PingSignal&) {
        calls.push_back("first");
        later.Dispose();
    });
    later = bus.Subscribe<PingSignal>([&](const PingSignal&) { calls.push_back("later"); });
    bus.Fire(PingSignal{});
    // The first firing's calls are dropped, so the test leaves open whether "later" was still
    // heard in it; only the second firing is pinned.
    calls.clear();
    bus.Fire(PingSignal{});
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST(SignalBus, HandlerSubscribedDuringDeliveryHearsTheNextFiring) {
    engine::SignalBus bus;
    bus.DeclareSignal<PingSignal>();
    std::vector<int> added;
    engine::Subscription late;
    auto adder = bus.Subscribe<PingSignal>([&](const PingSignal&) {
        // Keeps the second firing from replacing the subscription made in the first.
        if (!late.IsActive()) {
            late = bus.Subscribe<PingSignal>([&](const PingSignal& s) { added.push_back(s.Value); });
        }
    });
    bus.Fire(PingSignal{1});
    bus.Fire(PingSignal{2});
    ASSERT_FALSE(added.empty());
    // Only the last value heard is compared: the handler added while 1 was being delivered must
    // receive 2.
    EXPECT_EQ(added.back(), 2);
}

TEST(SignalBus, SignalTypesAreSeparateChannels) {
    engine::SignalBus bus;
    bus.DeclareSignal<PingSignal>();
    bus.DeclareSignal<SilentSignal>();
    int pings = 0;
    // The Subscription has to be kept in a variable; a discarded one would cancel at once, and the
    // zero count below would prove nothing.
    auto sub = bus.Subscribe<PingSignal>([&](const PingSignal&) { ++pings; });
    bus.Fire(SilentSignal{});
    EXPECT_EQ(pings, 0);
    EXPECT_TRUE(bus.IsDeclared<SilentSignal>());
}

TEST(SignalBus, SubscriptionMayOutliveTheBus) {
    // Declared outside the block so that the bus is destroyed first.
    engine::Subscription sub;
    {
        engine::SignalBus bus;
        bus.DeclareSignal<PingSignal>();
        sub = bus.Subscribe<PingSignal>([](const PingSignal&) {});
    }
    sub.Dispose();  // must not touch the destroyed bus
    EXPECT_FALSE(sub.IsActive());
}

TEST(SignalBus, DestroyedSubscriptionStopsDelivery) {
    engine::SignalBus bus;
    bus.DeclareSignal<PingSignal>();
    int calls = 0;
    {
        // Leaving the block destroys the Subscription, which cancels it without a call to Dispose,
        // so just the firing inside counts.
        auto sub = bus.Subscribe<PingSignal>([&](const PingSignal&) { ++calls; });
        bus.Fire(PingSignal{});
    }
    bus.Fire(PingSignal{});
    EXPECT_EQ(calls, 1);
}

}  // namespace
