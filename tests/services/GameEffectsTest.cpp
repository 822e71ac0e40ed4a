/*
 * Checks the player's switches for sound, music and vibration: how stored integers turn into on or
 * off at start, and how a later change reaches the audio manager and the settings file. Start
 * writes the chosen values first and composes the scene second, because the switches take their
 * state from what is stored by then. The tests then work through Effects and read the results from
 * the audio backend, the log and a fresh read of the file.
 */
#include "services/GameEffects.h"

#include <gtest/gtest.h>

#include <string>

#include "support/EconomyTestFixture.h"

namespace zrv::testing {
namespace {

// The settings on a real settings store, audio manager and locations manager with two tracks, each with
// its own music.
class GameEffectsTest : public EconomyFixture {
  protected:
    GameEffectsTest() {
        Audio->SpeedBoostSounds = {engine::AudioClip::Sweep("boost", 300.0f, 900.0f, 0.1f)};
        Audio->WindowSounds = {engine::AudioClip::Sweep("window", 600.0f, 600.0f, 0.05f)};
        Audio->BoosterSound = engine::AudioClip::Sweep("booster", 400.0f, 800.0f, 0.1f);
        Audio->LocationMusic = {engine::AudioClip::Melody("music-dunes", {220.0f, 330.0f}, 0.5f),
                                engine::AudioClip::Melody("music-suburbs", {262.0f, 392.0f}, 0.5f)};
        Effects = &Scene.CreateObject("GameEffects").AddComponent<GameEffects>();
        // Tracks and music clips are matched by position: Dunes is added first and gets
        // music-dunes, Suburbs second and gets music-suburbs.
        AddLocation("Dunes");
        AddLocation("Suburbs");
    }

    // Starts the scene on Dunes with these stored values (absent when -1).
    void Start(int sounds, int music, int vibration) {
        const std::pair<const char*, int> stored[] = {{GameEffects::SOUNDS_ENABLED_KEY, sounds},
                                                      {GameEffects::MUSIC_ENABLED_KEY, music},
                                                      {GameEffects::VIBRATION_ENABLED_KEY, vibration}};
        for (const auto& [key, value] : stored) {
            // A key left out is a different case from a stored 0: the first reads as on, the
            // second as off. Start(-1, 0, -1) therefore turns off music alone.
            if (value >= 0) {
                Settings.SetInt(key, value);
            }
        }
        Compose("Dunes");
    }

    // What a fresh read of the settings file holds under `key` (-1 when absent).
    int Persisted(const char* key) const {
        // A second store opened on the same file sees a change only if the switch has already
        // written it out, so a value held just in memory would not pass.
        engine::SettingsStore reread(Settings.File());
        return reread.HasKey(key) ? reread.GetInt(key) : -1;
    }

    GameEffects* Effects = nullptr;
};

TEST_F(GameEffectsTest, FreshInstallStartsWithEverythingOnAndTheFirstTracksMusic) {
    Start(-1, -1, -1);
    EXPECT_TRUE(Effects->IsSoundsEnabled());
    EXPECT_TRUE(Effects->IsMusicEnabled());
    EXPECT_TRUE(Effects->IsVibrationEnabled());
    EXPECT_TRUE(Audio->IsSoundsEnabled());
    EXPECT_TRUE(Audio->IsMusicEnabled());
    EXPECT_TRUE(AudioBackend.IsMusicPlaying());
    EXPECT_EQ(AudioBackend.CurrentMusic(), "music-dunes");
    EXPECT_EQ(AudioBackend.MusicStartCount(), 1) << "the first load, before the settings, starts none";
    EXPECT_TRUE(Log.Contains("Sounds are True"));
    EXPECT_TRUE(Log.Contains("Music is True"));
}

struct StoredCase {
    const char* Name;
    int Stored;
    bool Expected;
};

class StoredSettingTest : public GameEffectsTest, public ::testing::WithParamInterface<StoredCase> {};

// The test is for exactly 1: the values 2 and 7, which a nonzero check would take as on, read as
// off.
TEST_P(StoredSettingTest, OnlyOneReadsAsOn) {
    const StoredCase& c = GetParam();
    Start(c.Stored, c.Stored, c.Stored);
    EXPECT_EQ(Effects->IsSoundsEnabled(), c.Expected);
    EXPECT_EQ(Effects->IsMusicEnabled(), c.Expected);
    EXPECT_EQ(Effects->IsVibrationEnabled(), c.Expected);
    EXPECT_EQ(Audio->IsSoundsEnabled(), c.Expected);
    EXPECT_EQ(AudioBackend.IsMusicPlaying(), c.Expected);
    const std::string word = c.Expected ? "True" : "False";
    EXPECT_TRUE(Log.Contains("Sounds are " + word));
    EXPECT_TRUE(Log.Contains("Music is " + word));
}

// The Name of each case becomes the suffix of its test, so GoogleTest needs it to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Values, StoredSettingTest,
                         ::testing::Values(StoredCase{"One", 1, true}, StoredCase{"Zero", 0, false},
                                           StoredCase{"Two", 2, false}, StoredCase{"Seven", 7, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GameEffectsTest, MusicSwitchStopsAtOnceAndRestartsTheCurrentTrackFromItsStart) {
    Start(-1, -1, -1);
    Effects->SetMusicEnabled(false);
    EXPECT_FALSE(AudioBackend.IsMusicPlaying());
    EXPECT_EQ(Persisted(GameEffects::MUSIC_ENABLED_KEY), 0);
    EXPECT_TRUE(Log.Contains("Music switched OFF"));

    Effects->SetMusicEnabled(true);
    EXPECT_TRUE(AudioBackend.IsMusicPlaying());
    EXPECT_EQ(AudioBackend.CurrentMusic(), "music-dunes");
    // One start came from composing the scene and one from this switch; the track begins again
    // without a new ShowLocation.
    EXPECT_EQ(AudioBackend.MusicStartCount(), 2);
    EXPECT_EQ(Persisted(GameEffects::MUSIC_ENABLED_KEY), 1);
    EXPECT_TRUE(Log.Contains("Music switched ON"));
}

TEST_F(GameEffectsTest, TrackChangeWhileMusicIsOffPlaysNothingUntilMusicIsOn) {
    Start(-1, 0, -1);
    // The change is silent but has to be remembered, since switching music on below must start the
    // track of Suburbs and not that of Dunes.
    ShowLocation("Suburbs");
    EXPECT_FALSE(AudioBackend.IsMusicPlaying());
    EXPECT_EQ(AudioBackend.MusicStartCount(), 0);
    Effects->SetMusicEnabled(true);
    EXPECT_EQ(AudioBackend.CurrentMusic(), "music-suburbs");
}

TEST_F(GameEffectsTest, SoundsOffSilenceEveryEffectButNotTheMusic) {
    Start(-1, -1, -1);
    Effects->SetSoundEnabled(false);
    EXPECT_EQ(Persisted(GameEffects::SOUNDS_ENABLED_KEY), 0);
    EXPECT_TRUE(Log.Contains("Sound switched OFF"));
    for (SoundType sound : {SoundType::SpeedBoost, SoundType::WindowOpenedClosed, SoundType::Upgrade,
                            SoundType::BoosterShownHidden}) {
        Audio->PlaySound(sound);
    }
    // The count runs from the start of the test, so it also shows that neither composing the scene
    // nor flipping the switch plays an effect.
    EXPECT_EQ(AudioBackend.EffectCount(), 0u);
    EXPECT_TRUE(AudioBackend.IsMusicPlaying());

    Effects->SetSoundEnabled(true);
    Audio->PlaySound(SoundType::Upgrade);
    // Just the new request counts: the four made while sounds were off are dropped, not played
    // later.
    EXPECT_EQ(AudioBackend.EffectCount(), 1u);
    EXPECT_TRUE(Log.Contains("Sound switched ON"));
}

TEST_F(GameEffectsTest, VibrationIsStoredAndChangesNothingElse) {
    Start(-1, -1, -1);
    Effects->SetVibrationEnabled(false);
    EXPECT_FALSE(Effects->IsVibrationEnabled());
    EXPECT_EQ(Persisted(GameEffects::VIBRATION_ENABLED_KEY), 0);
    EXPECT_TRUE(Log.Contains("Vibration switched OFF"));
    EXPECT_TRUE(Audio->IsSoundsEnabled());
    EXPECT_TRUE(AudioBackend.IsMusicPlaying());
    Effects->SetVibrationEnabled(true);
    EXPECT_EQ(Persisted(GameEffects::VIBRATION_ENABLED_KEY), 1);
}

}  // namespace
}  // namespace zrv::testing
