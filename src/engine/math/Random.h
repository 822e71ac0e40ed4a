#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The process-wide random source of the main thread. Seeded once at start-up (headless --seed makes a
// run repeatable); tests may re-seed.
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
        std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
        return d(Generator());
    }

    // Uniform float in [minInclusive, maxInclusive], both ends included.
    static float RangeInclusive(float minInclusive, float maxInclusive) {
        if (!(maxInclusive > minInclusive)) {
            return minInclusive;
        }
        // Draw 24 random bits and map 0..2^24 onto the closed interval.
        std::uniform_int_distribution<uint32_t> d(0, 1u << 24);
        const float t = static_cast<float>(d(Generator())) / static_cast<float>(1u << 24);
        return minInclusive + (maxInclusive - minInclusive) * t;
    }

    // Uniform float in [0, 1).
    static float Value01() {
        std::uniform_real_distribution<float> d(0.0f, 1.0f);
        float v = d(Generator());
        return v < 1.0f ? v : 0.0f;
    }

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
