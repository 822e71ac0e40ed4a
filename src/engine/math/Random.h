#pragma once

#include <cmath>
#include <cstdint>
#include <random>

namespace engine {

// The process-wide random source of the main thread. Seeded once at start-up (headless --seed makes a
// run repeatable); tests may re-seed. The draws are written out rather than left to the standard
// library's distributions, which differ between libraries (the browser build's draws integers otherwise):
// they take the steps GCC's library takes, so a seeded run plays the same on every build.
class Random {
  public:
    static void Seed(uint64_t seed) {
        Generator().seed(seed);
        SeedSlot() = seed;
    }
    // The seed of the process's stream (the fixed default until Seed is called), for a component that keeps
    // a generator of its own: seeded from this, a run stays repeatable without drawing from the stream.
    static uint64_t CurrentSeed() { return SeedSlot(); }

    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) {
            return minInclusive;
        }
        const uint64_t low = static_cast<uint64_t>(static_cast<int64_t>(minInclusive));
        const uint64_t high = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive - 1));
        return static_cast<int>(Below(Generator(), high - low + 1) + low);
    }

    // Uniform float in [minInclusive, maxInclusive], both ends included.
    static float RangeInclusive(float minInclusive, float maxInclusive) {
        if (!(maxInclusive > minInclusive)) {
            return minInclusive;
        }
        // Draw 24 random bits and map 0..2^24 onto the closed interval.
        const float t = static_cast<float>(Below(Generator(), (1u << 24) + 1)) / static_cast<float>(1u << 24);
        return minInclusive + (maxInclusive - minInclusive) * t;
    }

    // Uniform float in [0, 1).
    static float Value01() {
        const float v = UnitFloat(Generator());
        return v < 1.0f ? v : 0.0f;
    }

    // Uniform integer in [0, range), range at least 1: Lemire's multiply-and-reject on 64-bit draws.
    static uint64_t Below(std::mt19937_64& generator, uint64_t range) {
        __extension__ using Wide = unsigned __int128;
        Wide product = static_cast<Wide>(generator()) * range;
        uint64_t low = static_cast<uint64_t>(product);
        if (low < range) {
            const uint64_t threshold = (0 - range) % range;
            while (low < threshold) {
                product = static_cast<Wide>(generator()) * range;
                low = static_cast<uint64_t>(product);
            }
        }
        return static_cast<uint64_t>(product >> 64);
    }

    // Uniform in [0, 1): one 64-bit draw scaled down, a result rounded up to 1 taken as the float below.
    static float UnitFloat(std::mt19937_64& generator) {
        const float v = static_cast<float>(generator()) / TWO_TO_64_F;
        return v >= 1.0f ? std::nextafter(1.0f, 0.0f) : v;
    }
    static double UnitDouble(std::mt19937_64& generator) {
        const double v = static_cast<double>(generator()) / TWO_TO_64;
        return v >= 1.0 ? std::nextafter(1.0, 0.0) : v;
    }

    static constexpr float TWO_TO_64_F = 18446744073709551616.0f;
    static constexpr double TWO_TO_64 = 18446744073709551616.0;

    static std::mt19937_64& Generator() {
        static std::mt19937_64 generator{DEFAULT_SEED};
        return generator;
    }

  private:
    static constexpr uint64_t DEFAULT_SEED = 0x5eed1234abcdULL;
    static uint64_t& SeedSlot() {
        static uint64_t seed = DEFAULT_SEED;
        return seed;
    }
};

}  // namespace engine
