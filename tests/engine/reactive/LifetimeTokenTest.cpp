/*
 * Checks a token that, as a member of an object, lets watches and handles notice when that object
 * is gone. A Watch only tells whether the owner lives, while a WeakHandle also gives a pointer, or
 * null after the owner's end. Copying and checking them must not allocate.
 */
#include "engine/reactive/LifetimeToken.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "support/AllocationCounter.h"

namespace {

struct Owner {
    int Answers = 0;
    engine::LifetimeToken Lifetime;
};

TEST(LifetimeToken, WatchesAndHandlesExpireWithTheOwner) {
    auto owner = std::make_unique<Owner>();
    const engine::LifetimeToken::Watch watch = owner->Lifetime.MakeWatch();
    const engine::WeakHandle<Owner> handle = owner->Lifetime.HandleTo(*owner);
    // A handle may point at a part of the owner; it expires with the owner's token, as a part has
    // none of its own.
    const engine::WeakHandle<int> part = owner->Lifetime.HandleTo(owner->Answers);
    EXPECT_TRUE(watch.IsAlive());
    EXPECT_EQ(handle.Get(), owner.get());
    EXPECT_EQ(part.Get(), &owner->Answers);

    owner.reset();
    EXPECT_FALSE(watch.IsAlive());
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(part.Get(), nullptr);
    // Default-made: nothing to watch.
    EXPECT_FALSE(engine::LifetimeToken::Watch().IsAlive());
    EXPECT_EQ(engine::WeakHandle<Owner>().Get(), nullptr);
}

TEST(LifetimeToken, ACallbackArrivingAfterItsOwnerIsDropped) {
    struct Listener {
        explicit Listener(int& answers) : Answers(answers) {}
        int& Answers;
        engine::LifetimeToken Lifetime;
    };
    int answers = 0;
    // An optional keeps its object in its own storage, so emplace later builds the new listener at
    // the same address.
    std::optional<Listener> listener(std::in_place, answers);
    const std::function<void()> answer = [self = listener->Lifetime.HandleTo(*listener)] {
        if (Listener* alive = self.Get()) {
            ++alive->Answers;
        }
    };
    answer();
    listener.reset();
    answer();
    // A new listener at the same address is another life: the old handle does not reach it.
    listener.emplace(answers);
    answer();
    // Of the three calls only the first counts: the second finds no listener, the third a
    // different life.
    EXPECT_EQ(answers, 1);
}

TEST(LifetimeToken, CopyingAndCheckingDoNotAllocate) {
    Owner owner;
    const engine::LifetimeToken::Watch watch = owner.Lifetime.MakeWatch();
    const engine::WeakHandle<Owner> handle = owner.Lifetime.HandleTo(owner);
    int alive = 0;
    // Counting starts after the first watch and handle exist, so whatever making them costs is
    // left out.
    const zrv_test::AllocationCounter counter;
    for (int i = 0; i < 3; ++i) {
        const engine::LifetimeToken::Watch copy = watch;
        const engine::WeakHandle<Owner> handleCopy = handle;
        const engine::WeakHandle<Owner> fresh = owner.Lifetime.HandleTo(owner);
        alive += (copy.IsAlive() ? 1 : 0) + (handleCopy.Get() == &owner ? 1 : 0) +
                 (fresh.Get() == &owner ? 1 : 0) + (owner.Lifetime.MakeWatch().IsAlive() ? 1 : 0);
    }
    EXPECT_EQ(counter.Count(), 0u);
    // Three rounds with four live checks each.
    EXPECT_EQ(alive, 12);
}

}  // namespace
