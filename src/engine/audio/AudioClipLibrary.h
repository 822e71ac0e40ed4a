#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Result.h"

namespace engine {

// The clips a game ships, by name, read from a JSON resource of clip descriptions (see
// docs/audio-clips.md). Built once at start-up; lookups after that never allocate.
class AudioClipLibrary {
  public:
    static constexpr std::string_view DEFAULT_RESOURCE = "audio/clips.json";

    // Loads a shipped resource; an empty library (with an error log line) when it is missing or bad.
    static AudioClipLibrary Load(std::string_view resource = DEFAULT_RESOURCE);
    // Parses description text; fails with the first fault when any clip is bad.
    static Result<AudioClipLibrary> Parse(std::string_view text);

    // Replaces a clip of the same name.
    void Add(AudioClip clip);
    // Null when there is no clip of that name.
    const AudioClip* Find(std::string_view name) const;
    // A copy of the named clip for scene data; a silent clip of that name (with an error log line) when the
    // library lacks it, so a missing sound never stops the game.
    AudioClip Get(std::string_view name) const;
    // Get for each name, in order.
    std::vector<AudioClip> GetAll(const std::vector<std::string>& names) const;

    size_t Size() const { return _clips.size(); }
    std::vector<std::string> Names() const;

  private:
    std::map<std::string, AudioClip, std::less<>> _clips;
};

}  // namespace engine
