#include "app/desktop/FrameLimiter.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

TEST(FrameLimiter, HoldsFramesToTheTargetRateAndLetsThemRunWithoutOne) {
    app::FrameLimiter limiter;
    const Clock::time_point start = Clock::now();
    // Eleven waits at 100 frames a second: ten frame periods at the least.
    for (int i = 0; i < 11; ++i) {
        limiter.Wait(100);
    }
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(99));

    // No target: no wait at all, however often it is asked.
    const Clock::time_point free = Clock::now();
    for (int i = 0; i < 1000; ++i) {
        limiter.Wait(0);
    }
    EXPECT_LT(Clock::now() - free, std::chrono::milliseconds(50));
}

}  // namespace
