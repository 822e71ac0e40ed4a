/*
 * Checks the backend that makes no sound but keeps track of what it was asked to play. Effects go
 * into a bounded list of names beside a running count. Music is tracked as a current clip with a
 * looping flag and a count of starts, while volume and mute are held per channel.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"

namespace {

using engine::AudioChannel;
using engine::AudioClip;
using engine::SilentAudioBackend;

TEST(SilentAudioBackendTest, RecordsEffectsInOrderAndOnlyCountsBeyondItsHistory) {
    SilentAudioBackend backend;
    const AudioClip a = AudioClip::Sweep("a", 100.0f, 200.0f, 0.1f);
    const AudioClip b = AudioClip::Burst("b", 0.1f);
    backend.PlayEffect(a);
    backend.PlayEffect(b);
    backend.PlayEffect(a);
    EXPECT_EQ(backend.PlayedEffects(), (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_EQ(backend.EffectCount(), 3u);

    // Three effects are already recorded, so this loop overruns the list by three: the list stays
    // at MAX_RECORDED while the count goes on to MAX_RECORDED + 3.
    for (size_t i = 0; i < SilentAudioBackend::MAX_RECORDED; ++i) {
        backend.PlayEffect(b);
    }
    EXPECT_EQ(backend.PlayedEffects().size(), SilentAudioBackend::MAX_RECORDED);
    EXPECT_EQ(backend.EffectCount(), SilentAudioBackend::MAX_RECORDED + 3);

    backend.Clear();
    EXPECT_TRUE(backend.PlayedEffects().empty());
    EXPECT_EQ(backend.EffectCount(), 0u);
}

TEST(SilentAudioBackendTest, MusicReplacesStopsAndRestarts) {
    SilentAudioBackend backend;
    const AudioClip first = AudioClip::Melody("first", {440.0f}, 1.0f);
    const AudioClip second = AudioClip::Melody("second", {220.0f}, 1.0f);
    EXPECT_FALSE(backend.IsMusicPlaying());
    EXPECT_EQ(backend.CurrentMusic(), "");

    backend.PlayMusic(first, true);
    EXPECT_TRUE(backend.IsMusicPlaying());
    EXPECT_TRUE(backend.IsMusicLooping());
    backend.PlayMusic(second, false);
    EXPECT_EQ(backend.CurrentMusic(), "second");
    EXPECT_FALSE(backend.IsMusicLooping());

    backend.StopMusic();
    EXPECT_FALSE(backend.IsMusicPlaying());
    backend.PlayMusic(second, true);  // from the start again: a new start
    EXPECT_TRUE(backend.IsMusicPlaying());
    // Starts are counted, not distinct clips: first, second, and second again after the stop.
    EXPECT_EQ(backend.MusicStartCount(), 3);
}

TEST(SilentAudioBackendTest, VolumeIsClampedAndMuteKeepsIt) {
    SilentAudioBackend backend;
    backend.SetVolume(AudioChannel::Music, 0.4f);
    backend.SetVolume(AudioChannel::Effects, 7.0f);
    EXPECT_FLOAT_EQ(backend.Volume(AudioChannel::Music), 0.4f);
    EXPECT_FLOAT_EQ(backend.Volume(AudioChannel::Effects), 1.0f);
    // Values are pulled to the nearer end of 0 to 1: 7 became 1 above, and -1 becomes 0.
    backend.SetVolume(AudioChannel::Effects, -1.0f);
    EXPECT_FLOAT_EQ(backend.Volume(AudioChannel::Effects), 0.0f);

    backend.SetMuted(AudioChannel::Music, true);
    EXPECT_TRUE(backend.IsMuted(AudioChannel::Music));
    EXPECT_FALSE(backend.IsMuted(AudioChannel::Effects));
    // Mute is kept apart from the volume, so unmuting brings back 0.4 without setting it again.
    backend.SetMuted(AudioChannel::Music, false);
    EXPECT_FLOAT_EQ(backend.Volume(AudioChannel::Music), 0.4f);
}

}  // namespace
