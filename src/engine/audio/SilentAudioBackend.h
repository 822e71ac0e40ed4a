#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/audio/IAudioBackend.h"

namespace engine {

// Plays nothing and remembers what would have played (tests read it; headless runs use it). The effect
// history keeps the first MAX_RECORDED names and counts the rest, so a long run stays small.
class SilentAudioBackend final : public IAudioBackend {
  public:
    static constexpr size_t MAX_RECORDED = 4096;

    void PlayEffect(const AudioClip& clip) override;
    void PlayMusic(const AudioClip& clip, bool loop) override;
    void StopMusic() override;
    [[nodiscard]] bool IsMusicPlaying() const override { return _isMusicPlaying; }

    void SetVolume(AudioChannel channel, float volume) override;
    float Volume(AudioChannel channel) const override { return _volumes[Index(channel)]; }
    void SetMuted(AudioChannel channel, bool muted) override { _muted[Index(channel)] = muted; }
    [[nodiscard]] bool IsMuted(AudioChannel channel) const override { return _muted[Index(channel)]; }

    // Names of the effects played, in order.
    const std::vector<std::string>& PlayedEffects() const { return _effects; }
    size_t EffectCount() const { return _effectCount; }
    // Name of the music last started ("" before any), whether it loops, and how often music was started.
    const std::string& CurrentMusic() const { return _music; }
    [[nodiscard]] bool IsMusicLooping() const { return _isMusicLooping; }
    int MusicStartCount() const { return _musicStarts; }
    void Clear();

  private:
    static size_t Index(AudioChannel channel) { return channel == AudioChannel::Effects ? 0 : 1; }

    std::vector<std::string> _effects;
    size_t _effectCount = 0;
    std::string _music;
    bool _isMusicPlaying = false;
    bool _isMusicLooping = false;
    int _musicStarts = 0;
    std::array<float, 2> _volumes{1.0f, 1.0f};
    std::array<bool, 2> _muted{false, false};
};

}  // namespace engine
