#pragma once

namespace engine {

class AudioClip;

enum class AudioChannel { Effects, Music };

// Where sounds go. The effects channel plays one-shots that overlap; the music channel plays one clip at
// a time, from its start, looping or not. Volume (0..1) and mute apply per channel and never lose the
// other setting. Clips are referred to while they play: keep them alive as long as the backend (they are
// scene data). Main thread.
class IAudioBackend {
  public:
    virtual ~IAudioBackend() = default;

    // Prepares a clip ahead of its first use (synthesis happens here, not while playing).
    virtual void Preload(const AudioClip& /*clip*/) {}
    virtual void PlayEffect(const AudioClip& clip) = 0;
    // Replaces whatever music plays.
    virtual void PlayMusic(const AudioClip& clip, bool loop) = 0;
    virtual void StopMusic() = 0;
    [[nodiscard]] virtual bool IsMusicPlaying() const = 0;

    virtual void SetVolume(AudioChannel channel, float volume) = 0;
    virtual float Volume(AudioChannel channel) const = 0;
    virtual void SetMuted(AudioChannel channel, bool muted) = 0;
    [[nodiscard]] virtual bool IsMuted(AudioChannel channel) const = 0;
};

}  // namespace engine
