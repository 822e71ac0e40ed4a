/*
 * Renders clips to 16-bit samples and checks their length, loudness and repeatability. Peak
 * measures the loudest sample in a stretch, which lets a test compare sounding parts, rests and
 * ramps without matching single samples. The last test leaves Render out and looks at the tones an
 * AudioClip holds once built.
 */
#include "engine/audio/ClipSynthesizer.h"

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"

namespace {

using engine::AudioClip;
namespace ClipSynthesizer = engine::ClipSynthesizer;
using engine::Tone;
using engine::Waveform;

// Looks at [from, to), cut off at the end of the buffer; an empty stretch gives 0, the same as
// silence.
int Peak(const std::vector<int16_t>& samples, size_t from, size_t to) {
    int peak = 0;
    for (size_t i = from; i < to && i < samples.size(); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
    return peak;
}

TEST(ClipSynthesizerTest, LengthFollowsTheClipAndTheRate) {
    // Three notes of 0.1 s make 0.3 s, hence 300 samples at 1000 Hz and 13230 at 44100 Hz. A
    // frequency of 0 is a rest.
    const AudioClip clip = AudioClip::Melody("m", {440.0f, 0.0f, 0.0f}, 0.1f);  // ends in two rests
    EXPECT_EQ(ClipSynthesizer::Render(clip, 1000).size(), 300u);
    EXPECT_EQ(ClipSynthesizer::Render(clip, 44100).size(), 13230u);
    // Only the first note sounds.
    const std::vector<int16_t> samples = ClipSynthesizer::Render(clip, 1000);
    EXPECT_GT(Peak(samples, 0, 100), 1000);
    EXPECT_EQ(Peak(samples, 100, 300), 0);
}

TEST(ClipSynthesizerTest, EachWaveformReachesItsVolumeBetweenAttackAndRelease) {
    for (const Waveform wave : {Waveform::Sine, Waveform::Square, Waveform::Triangle, Waveform::Noise}) {
        const AudioClip clip("c", {Tone{0.0f, 1.0f, wave, 100.0f, 100.0f, 0.5f, 0.1f, 0.1f}});
        const std::vector<int16_t> samples = ClipSynthesizer::Render(clip, 8000);
        // At 8000 samples a second the attack ends at 800 and the release starts at 7200, so this
        // window holds the full level: 0.5 * 32767 is about 16384.
        const int full = Peak(samples, 1000, 7000);
        EXPECT_NEAR(full, 16384, 600) << static_cast<int>(wave);
        // Attack and release ramp from and to silence.
        EXPECT_LT(Peak(samples, 0, 40), full / 10) << static_cast<int>(wave);
        EXPECT_LT(Peak(samples, 7960, 8000), full / 10) << static_cast<int>(wave);
    }
}

TEST(ClipSynthesizerTest, OverlappingTonesMixAndClipInsteadOfWrapping) {
    // Three of these at full volume add up to three times the sample range, which must be held at
    // the limit in both directions.
    const Tone loud{0.0f, 0.5f, Waveform::Square, 50.0f, 50.0f, 1.0f, 0.0f, 0.0f};
    const AudioClip clip("c", {loud, loud, loud});
    const std::vector<int16_t> samples = ClipSynthesizer::Render(clip, 8000);
    EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), 32767);
    EXPECT_EQ(*std::min_element(samples.begin(), samples.end()), -32767);
}

TEST(ClipSynthesizerTest, TheSameClipAlwaysGivesTheSameSamples) {
    // Noise is included because it is the waveform that randomness could make differ between
    // renders.
    const AudioClip clip("c", {Tone{0.0f, 0.2f, Waveform::Noise, 0.0f, 0.0f, 0.4f, 0.01f, 0.1f},
                               Tone{0.05f, 0.1f, Waveform::Sine, 300.0f, 900.0f, 0.3f, 0.01f, 0.05f}});
    EXPECT_EQ(ClipSynthesizer::Render(clip, 22050), ClipSynthesizer::Render(clip, 22050));
}

TEST(ClipSynthesizerTest, FactoriesBuildWhatTheyName) {
    const AudioClip sweep = AudioClip::Sweep("s", 200.0f, 400.0f, 0.3f);
    ASSERT_EQ(sweep.Tones().size(), 1u);
    EXPECT_FLOAT_EQ(sweep.Tones()[0].StartHz, 200.0f);
    EXPECT_FLOAT_EQ(sweep.Tones()[0].EndHz, 400.0f);
    EXPECT_FLOAT_EQ(sweep.Duration(), 0.3f);

    const AudioClip burst = AudioClip::Burst("b", 0.2f);
    ASSERT_EQ(burst.Tones().size(), 1u);
    EXPECT_EQ(burst.Tones()[0].Wave, Waveform::Noise);

    // Out-of-range tone settings are brought into range.
    const AudioClip odd("o", {Tone{-1.0f, 0.5f, Waveform::Sine, 100.0f, 100.0f, 3.0f, 0.0f, 0.0f}});
    EXPECT_FLOAT_EQ(odd.Tones()[0].Start, 0.0f);
    EXPECT_FLOAT_EQ(odd.Tones()[0].Volume, 1.0f);
    // The length is measured from the corrected start: 0 + 0.5 = 0.5, not -1 + 0.5.
    EXPECT_FLOAT_EQ(odd.Duration(), 0.5f);
}

}  // namespace
