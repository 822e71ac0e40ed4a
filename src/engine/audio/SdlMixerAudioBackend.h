#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/IAudioBackend.h"
#include "engine/core/Result.h"

struct Mix_Chunk;

namespace engine {

// Sound through SDL_mixer: clips are synthesised into mixer chunks (at Preload or first use), effects play
// on any free mixer channel so they overlap, music plays on a channel of its own. Main thread.
class SdlMixerAudioBackend final : public IAudioBackend {
  public:
    // Mixer channels for overlapping effects (one more is reserved for music).
    static constexpr int EFFECT_CHANNELS = 16;

    // Opens the audio device; when it cannot (no device, no driver, another backend holds the mixer), logs
    // one line saying why and returns a SilentAudioBackend instead, so the game runs on without sound.
    // Headless runs never touch the device. SDL_AUDIODRIVER=dummy opens SDL's null device: the whole mixer
    // runs and nothing is heard (CI).
    static std::unique_ptr<IAudioBackend> CreateOrSilent(bool isHeadless = false);
    // Opens the audio device; fails with the reason when it cannot. The mixer is process-wide: one backend
    // at a time.
    static Result<std::unique_ptr<SdlMixerAudioBackend>> TryOpen();

    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    void Preload(const AudioClip& clip) override;
    void PlayEffect(const AudioClip& clip) override;
    void PlayMusic(const AudioClip& clip, bool loop) override;
    void StopMusic() override;
    [[nodiscard]] bool IsMusicPlaying() const override;

    void SetVolume(AudioChannel channel, float volume) override;
    float Volume(AudioChannel channel) const override { return _volumes[Index(channel)]; }
    void SetMuted(AudioChannel channel, bool muted) override;
    [[nodiscard]] bool IsMuted(AudioChannel channel) const override { return _muted[Index(channel)]; }

    // Effects sounding right now (for diagnostics and tests).
    int PlayingEffectCount() const;
    int SampleRate() const { return _sampleRate; }

  private:
    struct Sound {
        std::vector<uint8_t> Data;  // in the device's format; the chunk points into it
        Mix_Chunk* Chunk = nullptr;
    };

    SdlMixerAudioBackend(int sampleRate, uint16_t format, int channels);
    static size_t Index(AudioChannel channel) { return channel == AudioChannel::Effects ? 0 : 1; }
    Mix_Chunk* ChunkOf(const AudioClip& clip);
    void ApplyVolume(AudioChannel channel);

    int _sampleRate;
    uint16_t _format;
    int _channels;
    std::unordered_map<std::string, Sound> _sounds;
    std::array<float, 2> _volumes{1.0f, 1.0f};
    std::array<bool, 2> _muted{false, false};
};

}  // namespace engine
