/*
 * Turns playback requests into names, counters and flags that can be read back.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"

namespace engine {

void SilentAudioBackend::PlayEffect(const AudioClip& clip) {
    ++_effectCount;
    if (_effects.size() < MAX_RECORDED) {
        _effects.push_back(clip.Name());
    }
}

void SilentAudioBackend::PlayMusic(const AudioClip& clip, bool loop) {
    _music = clip.Name();
    _isMusicPlaying = true;
    _isMusicLooping = loop;
    ++_musicStarts;
}

void SilentAudioBackend::StopMusic() {
    // The name and loop flag of the last music stay readable after the stop.
    _isMusicPlaying = false;
}

void SilentAudioBackend::SetVolume(AudioChannel channel, float volume) {
    _volumes[Index(channel)] = std::clamp(volume, 0.0f, 1.0f);
}

// Resets the effect history and both counters; music state, volumes and mutes survive.
void SilentAudioBackend::Clear() {
    _effects.clear();
    _effectCount = 0;
    _musicStarts = 0;
}

}  // namespace engine
