/*
 * Runs the SDL mixer backend on SDL's dummy driver and checks channels, volumes, opening and
 * fallback. The driver is chosen through the SDL_AUDIODRIVER environment variable, which
 * AudioDriverScope sets before a test opens the mixer and restores afterwards. One mixer may be
 * open at a time, so a backend has to be destroyed before another can open. TryOpen reports a
 * failure to its caller, while CreateOrSilent logs it and hands back a silent backend.
 */
#include "engine/audio/SdlMixerAudioBackend.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/log/Log.h"

namespace {

using engine::AudioChannel;
using engine::AudioClip;
using engine::SdlMixerAudioBackend;

// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class AudioDriverScope {
  public:
    explicit AudioDriverScope(const char* driver) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) {
            // Copied into a string, since the pointer from getenv may no longer be valid once
            // setenv changes the variable.
            _old = old;
        }
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    // An empty optional means the variable was not set before; it is then removed, not left behind
    // with an empty value.
    ~AudioDriverScope() {
        if (_old) {
            setenv("SDL_AUDIODRIVER", _old->c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }
    // A copy would restore the variable a second time, perhaps after a later scope had set it.
    AudioDriverScope(const AudioDriverScope&) = delete;
    AudioDriverScope& operator=(const AudioDriverScope&) = delete;

  private:
    std::optional<std::string> _old;
};

// SDL's dummy driver: the real mixer runs, nothing is heard.
class SdlMixerAudioBackendTest : public ::testing::Test {
  protected:
    // A fixture member, so the driver is set before the test body opens a backend and restored
    // after that local backend is gone.
    AudioDriverScope _driver{"dummy"};
    const AudioClip _blip = AudioClip::Sweep("blip", 400.0f, 800.0f, 1.0f);
    const AudioClip _tune = AudioClip::Melody("tune", {440.0f, 550.0f, 660.0f}, 0.5f);
};

TEST_F(SdlMixerAudioBackendTest, EffectsOverlapAndMusicHasAChannelOfItsOwn) {
    const auto opened = SdlMixerAudioBackend::TryOpen();
    ASSERT_TRUE(opened) << opened.Error();
    const auto& backend = opened.Value();
    EXPECT_GT(backend->SampleRate(), 0);

    backend->Preload(_blip);
    backend->PlayEffect(_blip);
    backend->PlayEffect(_blip);
    backend->PlayEffect(_blip);
    // The clip lasts 1 s, so the three effects are still playing when they are counted.
    EXPECT_EQ(backend->PlayingEffectCount(), 3);
    EXPECT_FALSE(backend->IsMusicPlaying());

    backend->PlayMusic(_tune, true);
    EXPECT_TRUE(backend->IsMusicPlaying());
    EXPECT_EQ(backend->PlayingEffectCount(), 3);  // music never takes an effect channel
    backend->PlayMusic(_blip, false);             // replaces the tune
    EXPECT_TRUE(backend->IsMusicPlaying());
    backend->StopMusic();
    EXPECT_FALSE(backend->IsMusicPlaying());
    EXPECT_EQ(backend->PlayingEffectCount(), 3);
}

TEST_F(SdlMixerAudioBackendTest, MoreEffectsThanChannelsDropTheExtraOnes) {
    const auto opened = SdlMixerAudioBackend::TryOpen();
    ASSERT_TRUE(opened) << opened.Error();
    const auto& backend = opened.Value();
    backend->PlayMusic(_tune, true);
    for (int i = 0; i < SdlMixerAudioBackend::EFFECT_CHANNELS + 5; ++i) {
        backend->PlayEffect(_blip);
    }
    EXPECT_EQ(backend->PlayingEffectCount(), SdlMixerAudioBackend::EFFECT_CHANNELS);
    EXPECT_TRUE(backend->IsMusicPlaying());
}

TEST_F(SdlMixerAudioBackendTest, VolumeAndMuteArePerChannel) {
    const auto opened = SdlMixerAudioBackend::TryOpen();
    ASSERT_TRUE(opened) << opened.Error();
    const auto& backend = opened.Value();
    backend->SetVolume(AudioChannel::Music, 0.25f);
    // Out of range on purpose: 2.0 is read back as 1.0 below.
    backend->SetVolume(AudioChannel::Effects, 2.0f);
    backend->SetMuted(AudioChannel::Effects, true);
    EXPECT_FLOAT_EQ(backend->Volume(AudioChannel::Music), 0.25f);
    EXPECT_FLOAT_EQ(backend->Volume(AudioChannel::Effects), 1.0f);
    EXPECT_TRUE(backend->IsMuted(AudioChannel::Effects));
    EXPECT_FALSE(backend->IsMuted(AudioChannel::Music));
    // A muted effect still takes its channel (and sounds at once when unmuted).
    backend->PlayEffect(_blip);
    EXPECT_EQ(backend->PlayingEffectCount(), 1);
}

TEST_F(SdlMixerAudioBackendTest, TheMixerIsOpenedOnceAtATime) {
    auto first = SdlMixerAudioBackend::TryOpen();
    ASSERT_TRUE(first) << first.Error();
    const auto second = SdlMixerAudioBackend::TryOpen();
    EXPECT_FALSE(second);
    EXPECT_EQ(second.Error(), "the mixer is already open");

    engine::LogCapture log;
    const auto fallback = SdlMixerAudioBackend::CreateOrSilent();
    EXPECT_NE(dynamic_cast<engine::SilentAudioBackend*>(fallback.get()), nullptr);
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{
                  "Audio device unavailable (the mixer is already open); playing without sound."});

    // Destroying the first backend closes the mixer, which is what allows the next open to
    // succeed.
    first.Value().reset();
    const auto again = SdlMixerAudioBackend::TryOpen();
    EXPECT_TRUE(again) << again.Error();
}

TEST_F(SdlMixerAudioBackendTest, CreateOrSilentSaysInOneLineWhatItOpened) {
    struct Case {
        const char* driver;
        bool isHeadless;
        bool isSilent;
        const char* line;
    };
    // Headless wins over a working driver: the second row names "dummy" and still gets silence.
    // The unknown driver is matched up to the opening bracket, which leaves the reason itself
    // open.
    const Case cases[] = {
        {"dummy", false, false, "on \"dummy\""},
        {"dummy", true, true, "Audio: headless, playing without sound."},
        {"no-such-driver", false, true, "Audio device unavailable ("},
    };
    for (const Case& c : cases) {
        // Nested inside the fixture's scope, so at the end of a row it puts "dummy" back. It is
        // declared before the backend and therefore outlives it: the mixer closes first, then the
        // variable changes, then the next row opens.
        AudioDriverScope driver(c.driver);
        engine::LogCapture log;
        const auto backend = SdlMixerAudioBackend::CreateOrSilent(c.isHeadless);
        ASSERT_NE(backend, nullptr);
        EXPECT_EQ(dynamic_cast<engine::SilentAudioBackend*>(backend.get()) != nullptr, c.isSilent)
            << c.driver;
        ASSERT_EQ(log.Lines().size(), 1u) << c.driver;
        EXPECT_NE(log.Lines()[0].find(c.line), std::string::npos) << log.Lines()[0];
    }
}

}  // namespace
