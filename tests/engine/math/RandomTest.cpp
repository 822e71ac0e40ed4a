/*
 * Holds the engine's random draws against the standard library's distributions, number by number
 * from equal generator states. A last test checks the bounds of the ranged draws. The exact
 * comparisons need GCC's library, as the standard leaves the distributions' algorithms open.
 */
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>

namespace engine {
namespace {

// The written-out draws give what GCC's library gives for the same generator state (the native game's
// seeded runs were made with it), in every range the game draws from.
TEST(Random, DrawsWhatGccsDistributionsDraw) {
    // The last range is 2^63 + 1, which fits into 2^64 just once, so an even draw from 64-bit
    // words has to reject nearly half of them.
    const uint64_t ranges[] = {
        1, 2, 3, 5, 7, 10, 1000, (1u << 24) + 1, 0x7fffffffULL, 0xfffffffffffULL, 0x8000000000000001ULL};
    for (const uint64_t range : ranges) {
        SCOPED_TRACE(range);
        std::mt19937_64 ours(42 + range);
        std::mt19937_64 library(42 + range);
        std::uniform_int_distribution<uint64_t> distribution(0, range - 1);
        for (int i = 0; i < 2000; ++i) {
            ASSERT_EQ(Random::Below(ours, range), distribution(library)) << "draw " << i;
        }
    }
    std::mt19937_64 ours(7);
    std::mt19937_64 library(7);
    std::uniform_real_distribution<float> unitFloat(0.0f, 1.0f);
    std::uniform_real_distribution<double> unitDouble(0.0, 1.0);
    // Both kinds take turns on one generator, so a draw that used up a different number of words
    // would upset the ones after it.
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(Random::UnitFloat(ours), unitFloat(library)) << "draw " << i;
        ASSERT_EQ(Random::UnitDouble(ours), unitDouble(library)) << "draw " << i;
    }
}

TEST(Random, RangeDrawsWhatGccsIntegerDistributionDraws) {
    Random::Seed(11);
    // A copy taken right after seeding: drawing from it leaves the shared generator alone.
    std::mt19937_64 library = Random::Generator();
    for (const auto& [low, high] :
         {std::pair{-3, 4}, std::pair{0, 2}, std::pair{-1000, -10}, std::pair{5, 6}}) {
        // Range leaves out its upper bound and the distribution includes it, hence high - 1.
        std::uniform_int_distribution<int> distribution(low, high - 1);
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(Random::Range(low, high), distribution(library))
                << low << ".." << high << " draw " << i;
        }
    }
}

TEST(Random, RangesStayInsideTheirBounds) {
    Random::Seed(3);
    for (int i = 0; i < 5000; ++i) {
        const int n = Random::Range(-3, 4);
        ASSERT_GE(n, -3);
        ASSERT_LT(n, 4);
        const float f = Random::RangeInclusive(2.0f, 2.5f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 2.5f);
        const float v = Random::Value01();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
    }
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::RangeInclusive(1.0f, 1.0f), 1.0f);
}

}  // namespace
}  // namespace engine
