/*
 * Renders a clip to one channel of 16-bit samples. Each tone is shaped and added into a float
 * buffer as long as the clip, and the sum is then limited and scaled.
 */
#include "engine/audio/ClipSynthesizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/AudioClip.h"

namespace engine {
namespace {

float Envelope(const Tone& tone, float t) {
    float gain = 1.0f;
    if (tone.Attack > 0.0f && t < tone.Attack) {
        gain = t / tone.Attack;
    }
    const float untilEnd = tone.Duration - t;
    if (tone.Release > 0.0f && untilEnd < tone.Release) {
        // Where attack and release overlap, the lower gain wins.
        gain = std::min(gain, std::max(untilEnd, 0.0f) / tone.Release);
    }
    return gain;
}

// Expects `phase` in cycles, from 0 up to but not including 1.
float Wave(Waveform wave, float phase, uint32_t& noise) {
    switch (wave) {
        case Waveform::Sine:
            return std::sin(2.0f * std::numbers::pi_v<float> * phase);
        case Waveform::Square:
            return phase < 0.5f ? 1.0f : -1.0f;
        case Waveform::Triangle:
            return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
        case Waveform::Noise:
            noise = noise * 1664525u + 1013904223u;
            // The upper 24 bits of the state are mapped to [-1, 1).
            return static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
    return 0.0f;
}

}  // namespace

std::vector<int16_t> ClipSynthesizer::Render(const AudioClip& clip, int sampleRate) {
    const auto total = static_cast<size_t>(std::lround(clip.Duration() * static_cast<float>(sampleRate)));
    std::vector<float> mix(total, 0.0f);
    // A fixed start makes a clip render the same each time.
    uint32_t noise = 0x2545F491u;
    for (const Tone& tone : clip.Tones()) {
        const auto first = static_cast<size_t>(std::lround(tone.Start * static_cast<float>(sampleRate)));
        const auto count = static_cast<size_t>(std::lround(tone.Duration * static_cast<float>(sampleRate)));
        double phase = 0.0;
        // Start and duration are rounded separately, so a tone could otherwise run past the
        // buffer.
        for (size_t i = 0; i < count && first + i < total; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(sampleRate);
            const float progress = tone.Duration > 0.0f ? t / tone.Duration : 0.0f;
            const float hz = tone.StartHz + (tone.EndHz - tone.StartHz) * progress;
            mix[first + i] +=
                tone.Volume * Envelope(tone, t) * Wave(tone.Wave, static_cast<float>(phase), noise);
            // Adding up the phase keeps the wave continuous while the pitch glides.
            phase += hz / static_cast<double>(sampleRate);
            phase -= std::floor(phase);
        }
    }
    std::vector<int16_t> samples(total);
    for (size_t i = 0; i < total; ++i) {
        // Overlapping tones can exceed full scale: 0.8 + 0.8 is cut to 1 and stored as 32767.
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f));
    }
    return samples;
}

}  // namespace engine
