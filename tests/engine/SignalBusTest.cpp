/*
 * Checks a typed publish and subscribe bus: a signal type is declared, handlers subscribe to it,
 * and Fire calls them in the order they joined. Delivery finishes inside Fire, so the tests read
 * their captured counters straight afterwards. The Subscription handed back to the caller decides
 * how long its handler stays connected.
 */
#include "engine/signals/SignalBus.h"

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
    auto a = bus.Subscribe<PingSignal>([&](const PingSignal& s) { calls.push_back("a" + std::to_string(s.Value)); });
    auto b = bus.SubscribeNoArgs<PingSignal>([&] { calls.push_back("b"); });
    auto c = bus.Subscribe<PingSignal>([&](const PingSignal& s) { calls.push_back("c" + std::to_string(s.Value)); });
    bus.Fire(PingSignal{7});
    EXPECT_EQ(calls, (std::vector<std::string>{"a7", "b", "c7"}));
}

TEST(SignalBus, HandlerMayUnsubscribeItselfDuringDelivery) {
    engine::SignalBus bus;
    bus.DeclareSignal<PingSignal>();
    int selfCalls = 0;
    int otherCalls = 0;
    // Declared empty before subscribing because the handler captures it by reference and disposes
    // it from inside its own call.
    engine::Subscription self;
    self = bus.Subscribe<PingSignal>([&](const PingSignal&) {
        ++selfCalls;
        self.Dispose();
    });
    auto other = bus.Subscribe<PingSignal>([&](const PingSignal&) { ++otherCalls; });
    bus.Fire(PingSignal{});
    bus.Fire(PingSignal{});
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 2);
    EXPECT_EQ(bus.SubscriberCount<PingSignal>(), 1u);
}

TEST(SignalBus, FiringWithoutSubscribersIsSilent) {
    engine::SignalBus bus;
    bus.DeclareSignal<SilentSignal>(true);
    bus.Fire(SilentSignal{});
    EXPECT_EQ(bus.SubscriberCount<SilentSignal>(), 0u);
}

TEST(SignalBus, DestroyedSubscriptionStopsDelivery) {
    engine::SignalBus bus;
    bus.DeclareSignal<PingSignal>();
    int calls = 0;
    {
        // Leaving the inner block destroys sub, which disconnects the handler, so the second Fire
        // adds nothing.
        auto sub = bus.Subscribe<PingSignal>([&](const PingSignal&) { ++calls; });
        bus.Fire(PingSignal{});
    }
    bus.Fire(PingSignal{});
    EXPECT_EQ(calls, 1);
}

}  // namespace
