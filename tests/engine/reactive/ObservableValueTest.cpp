#include "engine/reactive/ObservableValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ObservableValue, SubscribeDeliversTheCurrentValueAtOnce) {
    engine::ObservableValue<int> value(5);
    std::vector<int> seen;
    auto sub = value.Subscribe([&](const int& v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int>{5}));
}

TEST(ObservableValue, NotifiesOnlyOnChangeUnlessForced) {
    engine::ObservableValue<std::string> value("a");
    std::vector<std::string> seen;
    auto sub = value.Subscribe([&](const std::string& v) { seen.push_back(v); });
    value.Set("a");
    value.Set("b");
    value.Set("b");
    value.SetAndForceNotify("b");
    value.SetAndForceNotify("c");
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "b", "c"}));
    EXPECT_EQ(value.Value(), "c");
}

TEST(ObservableValue, DisposedSubscriberHearsNothingMore) {
    engine::ObservableValue<int> value;
    int calls = 0;
    auto sub = value.Subscribe([&](const int&) { ++calls; });
    sub.Dispose();
    value.Set(1);
    EXPECT_EQ(calls, 1);  // only the delivery at subscription
    EXPECT_EQ(value.SubscriberCount(), 0u);
}

TEST(ObservableValue, ValueSetFromASubscriberReachesEveryoneAfterTheCurrentValue) {
    // A subscriber that clamps the value sets it again while the first change is being delivered. Every
    // subscriber must hear the changes in the order they happened, so the last value each one sees is the
    // value the holder really has.
    engine::ObservableValue<int> value(0);
    auto clamp = value.Subscribe([&](const int& v) {
        if (v > 10) {
            value.Set(10);
        }
    });
    std::vector<int> seen;
    auto watcher = value.Subscribe([&](const int& v) { seen.push_back(v); });
    value.Set(42);
    EXPECT_EQ(value.Value(), 10);
    EXPECT_EQ(seen, (std::vector<int>{0, 42, 10}));
}

}  // namespace
