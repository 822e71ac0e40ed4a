/*
 * Checks how JSON text becomes a library of named clips made of timed tones. Parse yields either
 * the clips or an error that says where the description went wrong, while Load answers a missing
 * file with an empty library and an error line. Tones may be written out one by one or come from a
 * melody's note list. The last test renders the shipped clips to make sure each can be heard.
 */
#include "engine/audio/AudioClipLibrary.h"

#include <gtest/gtest.h>

#include "engine/audio/ClipSynthesizer.h"
#include "engine/log/Log.h"

namespace {

using engine::AudioClipLibrary;
using engine::Waveform;

TEST(AudioClipLibraryTest, ReadsTonesWithDefaultsAndExplicitFields) {
    const auto library = AudioClipLibrary::Parse(R"({"clips": {
        "blip": {"tones": [{"duration": 0.2, "hz": 500}]},
        "glide": {"tones": [{"start": 0.1, "duration": 0.3, "wave": "square", "from_hz": 200, "to_hz": 800,
                             "volume": 0.7, "attack": 0.01, "release": 0.02}]}}})");
    ASSERT_TRUE(library) << library.Error();
    ASSERT_EQ(library.Value().Size(), 2u);

    const engine::AudioClip* blip = library.Value().Find("blip");
    ASSERT_NE(blip, nullptr);
    ASSERT_EQ(blip->Tones().size(), 1u);
    // With no "wave" given the tone is a sine, and a single "hz" sets both ends of the glide, so
    // the pitch stays level.
    EXPECT_EQ(blip->Tones()[0].Wave, Waveform::Sine);
    EXPECT_FLOAT_EQ(blip->Tones()[0].StartHz, 500.0f);
    EXPECT_FLOAT_EQ(blip->Tones()[0].EndHz, 500.0f);
    EXPECT_FLOAT_EQ(blip->Tones()[0].Release, 0.1f);  // half the tone unless given
    EXPECT_FLOAT_EQ(blip->Duration(), 0.2f);

    const engine::AudioClip* glide = library.Value().Find("glide");
    ASSERT_NE(glide, nullptr);
    const engine::Tone& tone = glide->Tones()[0];
    EXPECT_EQ(tone.Wave, Waveform::Square);
    EXPECT_FLOAT_EQ(tone.StartHz, 200.0f);
    EXPECT_FLOAT_EQ(tone.EndHz, 800.0f);
    EXPECT_FLOAT_EQ(tone.Volume, 0.7f);
    EXPECT_FLOAT_EQ(tone.Attack, 0.01f);
    EXPECT_FLOAT_EQ(tone.Release, 0.02f);
    // The length runs from the start of the clip to the end of its tone: start 0.1 + duration 0.3
    // = 0.4.
    EXPECT_FLOAT_EQ(glide->Duration(), 0.4f);
}

TEST(AudioClipLibraryTest, MelodiesTurnNoteNamesIntoTonesAndKeepTrailingRests) {
    const auto library = AudioClipLibrary::Parse(R"({"clips": {"loop": {"melodies": [
        {"notes": ["A4", "-", "C#5", "Bb3", 110, "-", "-"], "note_seconds": 0.5, "start": 1.0}]}}})");
    ASSERT_TRUE(library) << library.Error();
    const engine::AudioClip* loop = library.Value().Find("loop");
    ASSERT_NE(loop, nullptr);
    ASSERT_EQ(loop->Tones().size(), 4u);  // rests make no tone
    // Each note or rest takes one 0.5 s slot after the 1 s start, so C#5 in slot 2 begins at 1 + 2
    // * 0.5 = 2.0. It lies four semitones above A4: 440 * 2^(4/12) = 554.365 Hz. The bare 110 is
    // already a frequency. The seven slots together give the length checked below, 1 + 7 * 0.5 =
    // 4.5.
    const float expectedHz[] = {440.0f, 554.365f, 233.082f, 110.0f};
    const float expectedStart[] = {1.0f, 2.0f, 2.5f, 3.0f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(loop->Tones()[i].StartHz, expectedHz[i], 0.01f) << i;
        EXPECT_FLOAT_EQ(loop->Tones()[i].Start, expectedStart[i]) << i;
        EXPECT_EQ(loop->Tones()[i].Wave, Waveform::Triangle) << i;
    }
    // The two closing rests stay part of the clip, so a loop keeps its beat.
    EXPECT_FLOAT_EQ(loop->Duration(), 4.5f);
}

TEST(AudioClipLibraryTest, RejectsBadDescriptionsSayingWhere) {
    struct Case {
        const char* text;
        const char* where;
    };
    // Expected texts are fragments, mostly starting with the path of the offending element. An
    // unknown field such as "freq" is refused, not skipped. A start and a duration of 100 each
    // pass their own limits, yet together make a 200 s clip, so that error points at the clip and
    // not at a field. Among the notes, H is no accepted letter and "A#" lacks its octave.
    const Case cases[] = {
        {"not json", "/: not valid JSON"},
        {R"({"sounds": {}})", "/: the root needs a \"clips\" object"},
        {R"({"clips": {"a": []}})", "/clips/a: a clip is an object"},
        {R"({"clips": {"a": {}}})", "/clips/a: a clip needs at least one tone"},
        {R"({"clips": {"a": {"tones": [{"hz": 300}]}}})", "/clips/a/tones/0: a tone needs a \"duration\""},
        {R"({"clips": {"a": {"tones": [{"duration": -1}]}}})", "/clips/a/tones/0/duration: must lie in"},
        {R"({"clips": {"a": {"tones": [{"duration": 1, "volume": 2}]}}})",
         "/clips/a/tones/0/volume: must lie"},
        {R"({"clips": {"a": {"tones": [{"duration": 1, "hz": "x"}]}}})",
         "/clips/a/tones/0/hz: needs a number"},
        {R"({"clips": {"a": {"tones": [{"duration": 1, "wave": "saw"}]}}})",
         "/clips/a/tones/0/wave: must be"},
        {R"({"clips": {"a": {"tones": [{"duration": 1, "freq": 3}]}}})",
         "/clips/a/tones/0/freq: unknown field"},
        {R"({"clips": {"a": {"tones": [{"duration": 100, "start": 100}]}}})", "/clips/a: lasts 200 s"},
        {R"({"clips": {"a": {"melodies": [{"note_seconds": 1}]}}})", "/clips/a/melodies/0: a melody needs"},
        {R"({"clips": {"a": {"melodies": [{"notes": ["A4"]}]}}})", "needs \"note_seconds\""},
        {R"({"clips": {"a": {"melodies": [{"notes": ["A4", "H2"], "note_seconds": 1}]}}})",
         "/clips/a/melodies/0/notes/1: a note is"},
        {R"({"clips": {"a": {"melodies": [{"notes": ["A#"], "note_seconds": 1}]}}})", "/notes/0: a note is"},
        {R"({"clips": {"a": {"melodies": [{"notes": ["C10"], "note_seconds": 1}]}}})", "/notes/0: a note is"},
        {R"({"clips": {"a": {"melodies": [{"notes": [-5], "note_seconds": 1}]}}})", "/notes/0: must lie"},
    };
    for (const Case& c : cases) {
        const auto library = AudioClipLibrary::Parse(c.text);
        EXPECT_FALSE(library) << c.text;
        EXPECT_NE(library.Error().find(c.where), std::string::npos) << c.text << " gave: " << library.Error();
    }
}

TEST(AudioClipLibraryTest, MissingClipsAndResourcesPlayAsSilenceWithAnErrorLine) {
    engine::LogCapture log;
    const AudioClipLibrary empty = AudioClipLibrary::Load("audio/no-such-file.json");
    EXPECT_EQ(empty.Size(), 0u);
    EXPECT_TRUE(log.ContainsFragment("audio/no-such-file.json are missing"));

    // Get still returns a clip under the name asked for, with no tones, so a caller can play the
    // result without a check. Load and Get log one error each and rendering adds none, which gives
    // the count of 2.
    const engine::AudioClip clip = empty.Get("boom");
    EXPECT_EQ(clip.Name(), "boom");
    EXPECT_TRUE(clip.Tones().empty());
    EXPECT_TRUE(engine::ClipSynthesizer::Render(clip, 44100).empty());
    EXPECT_TRUE(log.Contains("Audio clip \"boom\" is missing; it plays as silence."));
    EXPECT_EQ(log.ErrorCount(), 2u);
}

TEST(AudioClipLibraryTest, ShippedClipsLoadAndEachSoundsAudibly) {
    // The capture must exist before Load, or an error logged there would go uncounted.
    engine::LogCapture log;
    const AudioClipLibrary library = AudioClipLibrary::Load();
    EXPECT_EQ(log.ErrorCount(), 0u);
    ASSERT_GT(library.Size(), 0u);
    for (const std::string& name : library.Names()) {
        const engine::AudioClip* clip = library.Find(name);
        ASSERT_NE(clip, nullptr);
        // A low rate keeps this quick; it is enough to see a real signal.
        const std::vector<int16_t> samples = engine::ClipSynthesizer::Render(*clip, 8000);
        // Holds the loudest sample in either direction; the bound of 1000 is about 3 % of the full
        // 32767.
        int16_t peak = 0;
        for (const int16_t s : samples) {
            peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
        }
        EXPECT_GT(peak, 1000) << name;
        EXPECT_LE(clip->Duration(), 10.0f) << name;
    }
}

}  // namespace
