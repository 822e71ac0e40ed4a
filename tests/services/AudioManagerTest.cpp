/*
 * Drives the audio manager against a silent backend that records what was played. The fixture
 * gives the manager named clips and hands it the backend; the tests then flip the sound and music
 * switches, ask for plays and read the backend's records. The two switches are independent:
 * effects are heard here without being switched on, while music has to be enabled before a
 * location's track can start.
 */
#include "services/AudioManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/math/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace zrv {
namespace {

// Tests tell clips apart by name alone; the sound itself is the same for each.
engine::AudioClip Clip(const std::string& name) {
    return engine::AudioClip::Sweep(name, 440.0f, 440.0f, 0.05f);
}

class AudioManagerTest : public ::testing::Test {
  protected:
    AudioManagerTest() {
        Audio = &_scene.CreateObject("Audio").AddComponent<AudioManager>();
        Audio->SpeedBoostSounds = {Clip("boost-a"), Clip("boost-b"), Clip("boost-c")};
        Audio->WindowSounds = {Clip("window-a"), Clip("window-b")};
        Audio->UpgradeSound = Clip("upgrade");
        Audio->BoosterSound = Clip("booster");
        Audio->LocationMusic = {Clip("music-0"), Clip("music-1")};
        Audio->Construct(Backend);
    }

    engine::SilentAudioBackend Backend;
    AudioManager* Audio = nullptr;

  private:
    // Declared after Backend, so the scene is destroyed first, while the backend handed to its
    // component still exists.
    engine::Scene _scene{"Audio"};
};

struct SoundCase {
    SoundType Sound;
    std::set<std::string> Candidates;
};

TEST_F(AudioManagerTest, EachSoundPlaysOneOfItsClipsWithoutStoppingTheOthers) {
    const std::vector<SoundCase> cases = {
        {SoundType::SpeedBoost, {"boost-a", "boost-b", "boost-c"}},
        {SoundType::WindowOpenedClosed, {"window-a", "window-b"}},
        {SoundType::Upgrade, {"upgrade"}},
        {SoundType::BoosterShownHidden, {"booster"}},
    };
    engine::Random::Seed(7);
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(ToString(c.Sound));
        Backend.Clear();
        std::set<std::string> heard;
        // With three clips, the chance that 60 uniform draws miss a given one is (2/3)^60, about 3
        // in 100 billion, and the fixed seed makes the run repeatable.
        for (int i = 0; i < 60; ++i) {
            Audio->PlaySound(c.Sound);
        }
        ASSERT_EQ(Backend.PlayedEffects().size(), 60u);
        heard.insert(Backend.PlayedEffects().begin(), Backend.PlayedEffects().end());
        // Uniform draws over 60 plays reach every candidate and nothing else.
        EXPECT_EQ(heard, c.Candidates);
    }
}

TEST_F(AudioManagerTest, SoundsOffSilencesEveryKindButNotTheMusic) {
    Audio->SetIsMusicEnabled(true);
    Audio->PlayLocationMusic(1);
    // Switched off after the track has started, to show that a running track survives it.
    Audio->SetIsSoundsEnabled(false);
    for (SoundType sound : {SoundType::SpeedBoost, SoundType::WindowOpenedClosed, SoundType::Upgrade,
                            SoundType::BoosterShownHidden}) {
        Audio->PlaySound(sound);
    }
    EXPECT_EQ(Backend.EffectCount(), 0u);
    EXPECT_TRUE(Backend.IsMusicPlaying());
    EXPECT_EQ(Backend.CurrentMusic(), "music-1");
}

TEST_F(AudioManagerTest, MusicStartsDisabledAndPlaysOnlyWhenEnabled) {
    EXPECT_FALSE(Audio->IsMusicEnabled());
    Audio->PlayLocationMusic(0);
    EXPECT_EQ(Backend.MusicStartCount(), 0);

    Audio->SetIsMusicEnabled(true);
    EXPECT_FALSE(Backend.IsMusicPlaying()) << "enabling music starts nothing by itself";
    Audio->PlayLocationMusic(0);
    Audio->PlayLocationMusic(0);
    EXPECT_EQ(Backend.CurrentMusic(), "music-0");
    EXPECT_EQ(Backend.MusicStartCount(), 2) << "every call starts the clip again from its start";
    EXPECT_TRUE(Backend.IsMusicLooping());
}

TEST_F(AudioManagerTest, WritingMusicEnabledStopsTheMusicEitherWay) {
    for (bool value : {false, true}) {
        // Needed in each round, because the first one ends with music disabled.
        Audio->SetIsMusicEnabled(true);
        Audio->PlayLocationMusic(1);
        ASSERT_TRUE(Backend.IsMusicPlaying());
        // Writing true over true stops the track as well, so a caller who wants music afterwards
        // has to call PlayLocationMusic again.
        Audio->SetIsMusicEnabled(value);
        EXPECT_FALSE(Backend.IsMusicPlaying()) << value;
        EXPECT_EQ(Audio->IsMusicEnabled(), value);
    }
}

TEST_F(AudioManagerTest, LocationNumberWithoutClipKeepsTheCurrentMusic) {
    Audio->SetIsMusicEnabled(true);
    Audio->PlayLocationMusic(1);
    // Two clips make 0 and 1 the valid numbers: -1 lies below them, 2 is one past the end and 40
    // is far beyond.
    for (int number : {-1, 2, 40}) {
        Audio->PlayLocationMusic(number);
    }
    EXPECT_EQ(Backend.MusicStartCount(), 1);
    EXPECT_TRUE(Backend.IsMusicPlaying());
    EXPECT_EQ(Backend.CurrentMusic(), "music-1");
}

}  // namespace
}  // namespace zrv
