/*
 * Turns a JSON text of clip descriptions into a map of clips by name and answers lookups from it.
 * Load reads the resource and gives its text to Parse, which takes each clip through one Reader
 * that checks the fields, gathers the tones and builds the clip. The first step to fail stores a
 * message with the path of the fault and returns false, its callers pass that up, and Parse
 * returns a failed Result instead of a partly filled library. Load logs the failure and returns an
 * empty library, from which Get still hands out silent clips.
 */
#include "engine/audio/AudioClipLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/storage/Resources.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Longer clips are almost surely an authoring slip (and would cost seconds of synthesis).
constexpr float MAX_CLIP_SECONDS = 120.0f;
// Limits the frequency fields and numeric notes. Note names need no check, as the highest, "B#9",
// is about 16744 Hz.
constexpr float MAX_HZ = 20000.0f;

// Reads clip descriptions; a step that fails keeps its message and returns false.
class Reader {
  public:
    // Returns false so that a check can report and leave in one statement.
    bool Fail(const std::string& where, const std::string& what) {
        _error = where + ": " + what;
        return false;
    }
    // Moves the message out, so it is to be called once, after a step has failed.
    std::string TakeError() { return std::move(_error); }

    // A missing key counts as success and leaves `out` alone, so callers put the default there
    // first. On failure `out` is unchanged too.
    bool Number(const Json& object, const char* key, const std::string& where, float min, float max,
                float& out) {
        const auto it = object.find(key);
        if (it == object.end()) {
            return true;
        }
        if (!it->is_number()) {
            return Fail(where + "/" + key, "needs a number");
        }
        const auto value = it->get<double>();
        if (!std::isfinite(value) || value < min || value > max) {
            // The path leads to the field, for example "/clips/jump/tones/0/volume".
            return Fail(where + "/" + key, fmt::format("must lie in [{}, {}]", min, max));
        }
        out = static_cast<float>(value);
        return true;
    }

    bool Wave(const Json& object, const std::string& where, Waveform& out) {
        const auto it = object.find("wave");
        if (it == object.end()) {
            return true;
        }
        static constexpr std::array<std::pair<std::string_view, Waveform>, 4> WAVES{
            {{"sine", Waveform::Sine},
             {"square", Waveform::Square},
             {"triangle", Waveform::Triangle},
             {"noise", Waveform::Noise}}};
        // A value that is not a string falls through to the same error as an unknown name.
        if (it->is_string()) {
            for (const auto& [name, wave] : WAVES) {
                if (it->get_ref<const std::string&>() == name) {
                    out = wave;
                    return true;
                }
            }
        }
        return Fail(where + "/wave", "must be \"sine\", \"square\", \"triangle\" or \"noise\"");
    }

    // Rejects unknown fields so that a misspelt one, such as "volum", is reported instead of
    // quietly leaving the default in force.
    bool OnlyKeys(const Json& object, const std::string& where,
                  std::initializer_list<std::string_view> keys) {
        for (const auto& [key, value] : object.items()) {
            bool known = false;
            for (const std::string_view k : keys) {
                known = known || key == k;
            }
            if (!known) {
                return Fail(where + "/" + key, "unknown field");
            }
        }
        return true;
    }

    bool ReadTone(const Json& json, const std::string& where, Tone& tone) {
        if (!json.is_object()) {
            return Fail(where, "a tone is an object");
        }
        if (!OnlyKeys(
                json, where,
                {"start", "duration", "wave", "from_hz", "to_hz", "hz", "volume", "attack", "release"})) {
            return false;
        }
        // Asked for explicitly, because Number would accept its absence and keep the default of
        // Tone.
        if (!json.contains("duration")) {
            return Fail(where, "a tone needs a \"duration\"");
        }
        // Starts from the default of Tone, so a tone that names no frequency sounds at 440 Hz.
        float hz = tone.StartHz;
        const bool ok = Number(json, "start", where, 0.0f, MAX_CLIP_SECONDS, tone.Start) &&
                        Number(json, "duration", where, 0.0f, MAX_CLIP_SECONDS, tone.Duration) &&
                        Wave(json, where, tone.Wave) && Number(json, "hz", where, 0.0f, MAX_HZ, hz);
        if (!ok) {
            return false;
        }
        // "hz" sets both ends before "from_hz" and "to_hz" are read, so each of those replaces one
        // end only: "hz" 300 with "to_hz" 600 glides from 300 to 600.
        tone.StartHz = hz;
        tone.EndHz = hz;
        // The default depends on the duration just read, and must be set before "release" is read
        // or it would overwrite the given value.
        tone.Release = tone.Duration * 0.5f;
        return Number(json, "from_hz", where, 0.0f, MAX_HZ, tone.StartHz) &&
               Number(json, "to_hz", where, 0.0f, MAX_HZ, tone.EndHz) &&
               Number(json, "volume", where, 0.0f, 1.0f, tone.Volume) &&
               Number(json, "attack", where, 0.0f, MAX_CLIP_SECONDS, tone.Attack) &&
               Number(json, "release", where, 0.0f, MAX_CLIP_SECONDS, tone.Release);
    }

    // Notes one after another: numbers are Hz, strings are note names ("A4", "C#5", "Bb3"), "-" is a rest.
    // `end` grows to the melody's end, trailing rests included.
    bool ReadMelody(const Json& json, const std::string& where, std::vector<Tone>& tones, float& end) {
        if (!json.is_object()) {
            return Fail(where, "a melody is an object");
        }
        if (!OnlyKeys(json, where,
                      {"start", "notes", "note_seconds", "wave", "volume", "attack", "release"})) {
            return false;
        }
        const auto notes = json.find("notes");
        if (notes == json.end() || !notes->is_array()) {
            return Fail(where, "a melody needs a \"notes\" list");
        }
        if (!json.contains("note_seconds")) {
            return Fail(where, "a melody needs \"note_seconds\"");
        }
        float start = 0.0f;
        // The pattern copied for each note. Its defaults are those of AudioClip::Melody, so a tune
        // sounds alike whether it comes from code or from JSON.
        Tone shape;
        shape.Wave = Waveform::Triangle;
        shape.Volume = 0.3f;
        shape.Attack = 0.01f;
        if (!Number(json, "start", where, 0.0f, MAX_CLIP_SECONDS, start) ||
            !Number(json, "note_seconds", where, 0.001f, MAX_CLIP_SECONDS, shape.Duration) ||
            !Wave(json, where, shape.Wave) || !Number(json, "volume", where, 0.0f, 1.0f, shape.Volume)) {
            return false;
        }
        shape.Release = shape.Duration * 0.3f;
        if (!Number(json, "attack", where, 0.0f, MAX_CLIP_SECONDS, shape.Attack) ||
            !Number(json, "release", where, 0.0f, MAX_CLIP_SECONDS, shape.Release)) {
            return false;
        }
        // Counts the notes, rests included: four notes of 0.5 s starting at 1 s end at 3 s. The
        // maximum is taken because the melodies of a clip share `end`.
        end = std::max(end, start + static_cast<float>(notes->size()) * shape.Duration);
        for (size_t i = 0; i < notes->size(); ++i) {
            const Json& note = (*notes)[i];
            const std::string at = where + "/notes/" + std::to_string(i);
            float hz = 0.0f;
            if (note.is_number()) {
                hz = static_cast<float>(note.get<double>());
                if (!std::isfinite(hz) || hz < 0.0f || hz > MAX_HZ) {
                    return Fail(at, fmt::format("must lie in [0, {}]", MAX_HZ));
                }
            } else if (!note.is_string() || !NoteHz(note.get_ref<const std::string&>(), hz)) {
                return Fail(at, "a note is Hz, a note name such as \"A4\" or \"C#5\", or \"-\" for a rest");
            }
            // A rest adds no tone but still uses up its index, so the notes after it keep their
            // places in time.
            if (hz > 0.0f) {
                Tone tone = shape;
                tone.Start = start + static_cast<float>(i) * shape.Duration;
                tone.StartHz = hz;
                tone.EndHz = hz;
                tones.push_back(tone);
            }
        }
        return true;
    }

    // Equal temperament, A4 = 440 Hz; a rest is 0.
    static bool NoteHz(const std::string& name, float& hz) {
        if (name == "-") {
            hz = 0.0f;
            return true;
        }
        static constexpr std::array<int, 7> SEMITONES{9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
        // At least two characters are required, so reading name[1] below is within the string.
        if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
            return false;
        }
        int semitone = SEMITONES[static_cast<size_t>(name[0] - 'A')];
        size_t i = 1;
        if (name[i] == '#') {
            ++semitone;
            ++i;
        } else if (name[i] == 'b') {
            --semitone;
            ++i;
        }
        // Exactly one digit must remain, which allows octaves 0 to 9 and refuses "A", "A#" and
        // "A10".
        if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') {
            return false;
        }
        const int octave = name[i] - '0';
        // Counts semitones from A4. "C#5" gives 12 + 1 - 9 = 4, about 554.4 Hz; "Cb4" has semitone
        // -1 and gives -10, the same as "B3".
        const int fromA4 = (octave - 4) * 12 + semitone - 9;
        hz = 440.0f * std::pow(2.0f, static_cast<float>(fromA4) / 12.0f);
        return true;
    }

    // `clip` is to be used only when this returns true; a clip that is too long has already been
    // stored by the time it is refused.
    bool ReadClip(const std::string& name, const Json& json, std::optional<AudioClip>& clip) {
        const std::string where = "/clips/" + name;
        if (!json.is_object()) {
            return Fail(where, "a clip is an object");
        }
        if (!OnlyKeys(json, where, {"tones", "melodies"})) {
            return false;
        }
        std::vector<Tone> tones;
        float end = 0.0f;
        if (const auto it = json.find("tones"); it != json.end()) {
            if (!it->is_array()) {
                return Fail(where + "/tones", "needs a list");
            }
            for (size_t i = 0; i < it->size(); ++i) {
                Tone tone;
                if (!ReadTone((*it)[i], where + "/tones/" + std::to_string(i), tone)) {
                    return false;
                }
                tones.push_back(tone);
            }
        }
        // Melodies go into the same list as the tones and have their own start times, so they
        // sound together with them, not after them.
        if (const auto it = json.find("melodies"); it != json.end()) {
            if (!it->is_array()) {
                return Fail(where + "/melodies", "needs a list");
            }
            for (size_t i = 0; i < it->size(); ++i) {
                if (!ReadMelody((*it)[i], where + "/melodies/" + std::to_string(i), tones, end)) {
                    return false;
                }
            }
        }
        // This also refuses a melody made of rests alone, since rests leave no tones.
        if (tones.empty()) {
            return Fail(where, "a clip needs at least one tone or note");
        }
        clip.emplace(name, std::move(tones), end);
        // Checked on the finished clip because the limits on single fields do not bound their sum:
        // a start of 100 s and a duration of 50 s each pass, but end at 150 s.
        if (clip->Duration() > MAX_CLIP_SECONDS) {
            return Fail(where, fmt::format("lasts {} s, more than {} s", clip->Duration(), MAX_CLIP_SECONDS));
        }
        return true;
    }

  private:
    std::string _error;
};

}  // namespace

AudioClipLibrary AudioClipLibrary::Load(std::string_view resource) {
    const std::string path(resource);
    const std::optional<std::string> text = Resources::ReadText(path);
    if (!text) {
        Log::Error("Audio clips {} are missing; every sound is silent.", path);
        return {};
    }
    Result<AudioClipLibrary> library = Parse(*text);
    if (!library) {
        Log::Error("Audio clips {} are not usable ({}); every sound is silent.", path, library.Error());
        return {};
    }
    return std::move(library).Value();
}

Result<AudioClipLibrary> AudioClipLibrary::Parse(std::string_view text) {
    // With exceptions turned off, bad text gives a discarded value, which is tested next.
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        return Fail("/: not valid JSON");
    }
    // A root that is not an object ends in the same error as a missing "clips". Other keys of the
    // root are ignored, unlike unknown fields inside a clip.
    const auto clips = json.is_object() ? json.find("clips") : json.end();
    if (clips == json.end() || !clips->is_object()) {
        return Fail("/: the root needs a \"clips\" object");
    }
    Reader reader;
    AudioClipLibrary library;
    for (const auto& [name, value] : clips->items()) {
        std::optional<AudioClip> clip;
        if (name.empty()) {
            return Fail("/clips: a clip needs a name");
        }
        if (!reader.ReadClip(name, value, clip)) {
            return Fail(reader.TakeError());
        }
        library.Add(std::move(*clip));
    }
    return library;
}

void AudioClipLibrary::Add(AudioClip clip) {
    // The name is copied out first, because the clip that holds it is moved into the map.
    std::string name = clip.Name();
    _clips.insert_or_assign(std::move(name), std::move(clip));
}

// The map's transparent comparison takes the view without building a string. The pointer stays
// good while other names are added; adding the same name changes the clip behind it.
const AudioClip* AudioClipLibrary::Find(std::string_view name) const {
    const auto it = _clips.find(name);
    return it == _clips.end() ? nullptr : &it->second;
}

AudioClip AudioClipLibrary::Get(std::string_view name) const {
    if (const AudioClip* clip = Find(name)) {
        return *clip;
    }
    Log::Error("Audio clip \"{}\" is missing; it plays as silence.", name);
    // A clip without tones has a duration of 0.
    return AudioClip(std::string(name), {});
}

// A missing name still takes its place as a silent clip, so result i belongs to names[i].
std::vector<AudioClip> AudioClipLibrary::GetAll(const std::vector<std::string>& names) const {
    std::vector<AudioClip> clips;
    clips.reserve(names.size());
    for (const std::string& name : names) {
        clips.push_back(Get(name));
    }
    return clips;
}

// The names come out sorted, as the map keeps them.
std::vector<std::string> AudioClipLibrary::Names() const {
    std::vector<std::string> names;
    names.reserve(_clips.size());
    for (const auto& [name, clip] : _clips) {
        names.push_back(name);
    }
    return names;
}

}  // namespace engine
