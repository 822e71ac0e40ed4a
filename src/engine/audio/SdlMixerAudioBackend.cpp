/*
 * Renders clips to samples, converts them to the device's format and plays them through SDL_mixer,
 * or hands back a silent backend when no device opens. Both play calls and Preload get their chunk
 * from one cache keyed by clip name, which renders and converts only on a miss. Volume and mute
 * are stored apart and merged into one mixer volume when applied. A process-wide flag, set by a
 * successful open and cleared by the destructor, keeps a second backend from opening meanwhile.
 */
#include "engine/audio/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#ifdef ZRV_HAS_ALSA
#include <alsa/error.h>
#endif

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipSynthesizer.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

// Has to stay 0: Mix_ReserveChannels(1) sets aside the lowest channel, and the effect loops start
// at 1.
constexpr int MUSIC_CHANNEL = 0;
constexpr int SYNTH_RATE = 44100;
// SDL_mixer has one mixer per process.
bool g_isMixerOpen = false;

#ifdef ZRV_HAS_ALSA
// ALSA prints every step of a failed device lookup to stderr (eight lines on a machine without a sound
// card) before SDL reports the one failure; they become debug lines of the log instead.
__attribute__((format(printf, 5, 6))) void AlsaToLog(const char* file, int line, const char* function,
                                                     int error, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 511 characters plus the terminator.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (error != 0) {
        Log::Debug("ALSA: {}:{} ({}) {}: {}", file != nullptr ? file : "?", line,
                   function != nullptr ? function : "?", text, std::strerror(error));
    } else {
        Log::Debug("ALSA: {}:{} ({}) {}", file != nullptr ? file : "?", line,
                   function != nullptr ? function : "?", text);
    }
}
#endif

}  // namespace

std::unique_ptr<IAudioBackend> SdlMixerAudioBackend::CreateOrSilent(bool isHeadless) {
    if (isHeadless) {
        Log::Info("Audio: headless, playing without sound.");
        return std::make_unique<SilentAudioBackend>();
    }
    Result<std::unique_ptr<SdlMixerAudioBackend>> opened = TryOpen();
    if (opened) {
        // Value() on an rvalue moves the pointer out; a unique_ptr cannot be copied from the
        // Result.
        std::unique_ptr<SdlMixerAudioBackend> backend = std::move(opened).Value();
        const char* driver = SDL_GetCurrentAudioDriver();
        Log::Info("Audio: {} Hz, {} channel(s) on \"{}\".", backend->_sampleRate, backend->_channels,
                  driver != nullptr ? driver : "?");
        return backend;
    }
    Log::Info("Audio device unavailable ({}); playing without sound.", opened.Error());
    return std::make_unique<SilentAudioBackend>();
}

Result<std::unique_ptr<SdlMixerAudioBackend>> SdlMixerAudioBackend::TryOpen() {
    // Checked before any SDL call, so a refused second open leaves the running mixer and its
    // subsystem count untouched.
    if (g_isMixerOpen) {
        return Fail("the mixer is already open");
    }
#ifdef ZRV_HAS_ALSA
    // SDL loads the same libasound this program links, so the handler is the one SDL's lookups report to.
    snd_lib_error_set_handler(&AlsaToLog);
#endif
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return Fail(SDL_GetError());
    }
    if (Mix_OpenAudio(SYNTH_RATE, AUDIO_S16SYS, 2, 1024) != 0) {
        // The text is copied into the Failure before the subsystem closes, since SDL keeps it in a
        // buffer that later calls may overwrite.
        Failure failure = Fail(Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return failure;
    }
    int rate = 0;
    uint16_t format = 0;
    int channels = 0;
    // The device may open with other settings than those requested, so the real ones are read
    // back; each clip is converted to them.
    Mix_QuerySpec(&rate, &format, &channels);
    // 16 effect channels plus music make 17, numbered 0 to 16.
    Mix_AllocateChannels(EFFECT_CHANNELS + 1);
    Mix_ReserveChannels(1);  // channel 0: music, never picked for an effect
    g_isMixerOpen = true;
    return std::unique_ptr<SdlMixerAudioBackend>(new SdlMixerAudioBackend(rate, format, channels));
}

SdlMixerAudioBackend::SdlMixerAudioBackend(int sampleRate, uint16_t format, int channels)
    : _sampleRate(sampleRate), _format(format), _channels(channels) {}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    // The order matters: playback stops before the chunks go, and the chunks are freed while the
    // mixer is still open. Mix_FreeChunk releases only the chunk header of a quick-loaded sound;
    // the samples belong to the vectors and go with the clear.
    Mix_HaltChannel(-1);
    for (auto& [name, sound] : _sounds) {
        Mix_FreeChunk(sound.Chunk);
    }
    _sounds.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_isMixerOpen = false;
}

// Returns the cached chunk or builds it, and null when a conversion or load step fails. Failures
// are not cached, so the next call for that clip tries again. The name is the whole key: two clips
// with the same name share the sound built first.
Mix_Chunk* SdlMixerAudioBackend::ChunkOf(const AudioClip& clip) {
    if (const auto it = _sounds.find(clip.Name()); it != _sounds.end()) {
        return it->second.Chunk;
    }
    std::vector<int16_t> mono = ClipSynthesizer::Render(clip, SYNTH_RATE);
    // A clip that renders to nothing becomes one silent sample, so the conversion and the chunk
    // have a real buffer to point at.
    if (mono.empty()) {
        mono.assign(1, 0);
    }
    // Convert the synthesised mono to whatever the device took.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, SYNTH_RATE, _format, static_cast<Uint8>(_channels),
                          _sampleRate) < 0) {
        Log::Error("Audio: cannot convert clip \"{}\": {}", clip.Name(), SDL_GetError());
        return nullptr;
    }
    Sound sound;
    const size_t bytes = mono.size() * sizeof(int16_t);
    cvt.len = static_cast<int>(bytes);
    // SDL converts in place, so the buffer needs room for the largest intermediate size. One
    // second of mono is 44100 samples or 88200 bytes; going to 16-bit stereo at the same rate
    // doubles that to 176400.
    sound.Data.resize(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(sound.Data.data(), mono.data(), bytes);
    cvt.buf = sound.Data.data();
    if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) != 0) {
        Log::Error("Audio: cannot convert clip \"{}\": {}", clip.Name(), SDL_GetError());
        return nullptr;
    }
    // len_cvt is filled in by SDL_ConvertAudio, so without a conversion the input size is the
    // right one.
    const auto converted = static_cast<Uint32>(cvt.needed != 0 ? cvt.len_cvt : static_cast<int>(bytes));
    // Trimmed before the chunk is made: Mix_QuickLoad_RAW keeps this pointer instead of copying,
    // so the buffer must not be resized afterwards.
    sound.Data.resize(converted);
    sound.Chunk = Mix_QuickLoad_RAW(sound.Data.data(), converted);
    if (sound.Chunk == nullptr) {
        Log::Error("Audio: cannot load clip \"{}\": {}", clip.Name(), Mix_GetError());
        return nullptr;
    }
    Mix_Chunk* chunk = sound.Chunk;
    _sounds.emplace(clip.Name(), std::move(sound));  // the vector's buffer moves with it, unchanged
    return chunk;
}

void SdlMixerAudioBackend::Preload(const AudioClip& clip) {
    ChunkOf(clip);
}

void SdlMixerAudioBackend::PlayEffect(const AudioClip& clip) {
    Mix_Chunk* chunk = ChunkOf(clip);
    if (chunk == nullptr) {
        return;
    }
    // With -1 the mixer picks a free unreserved channel, so music's channel is left alone. The
    // volume is set afterwards because the channel is known only then.
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel >= 0) {
        Mix_Volume(channel, _muted[0] ? 0 : static_cast<int>(_volumes[0] * MIX_MAX_VOLUME));
    }
    // Every effect channel busy: this one-shot is dropped, which is what overlapping sounds allow.
}

void SdlMixerAudioBackend::PlayMusic(const AudioClip& clip, bool loop) {
    // The new clip is fetched before the old one stops, so a first-time render does not add a gap
    // of silence. The old music stops even when the new clip fails.
    Mix_Chunk* chunk = ChunkOf(clip);
    Mix_HaltChannel(MUSIC_CHANNEL);
    if (chunk == nullptr) {
        return;
    }
    // A loop count of -1 repeats until halted; 0 plays the clip once.
    Mix_PlayChannel(MUSIC_CHANNEL, chunk, loop ? -1 : 0);
    ApplyVolume(AudioChannel::Music);
}

void SdlMixerAudioBackend::StopMusic() {
    Mix_HaltChannel(MUSIC_CHANNEL);
}

bool SdlMixerAudioBackend::IsMusicPlaying() const {
    return Mix_Playing(MUSIC_CHANNEL) != 0;
}

int SdlMixerAudioBackend::PlayingEffectCount() const {
    int count = 0;
    for (int channel = 1; channel <= EFFECT_CHANNELS; ++channel) {
        count += Mix_Playing(channel) != 0 ? 1 : 0;
    }
    return count;
}

void SdlMixerAudioBackend::SetVolume(AudioChannel channel, float volume) {
    // The stored volume changes even while muted and is heard once the mute is lifted.
    _volumes[Index(channel)] = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume(channel);
}

void SdlMixerAudioBackend::SetMuted(AudioChannel channel, bool muted) {
    _muted[Index(channel)] = muted;
    ApplyVolume(channel);
}

void SdlMixerAudioBackend::ApplyVolume(AudioChannel channel) {
    const size_t i = Index(channel);
    // Scales 0..1 to the mixer's 0..128 and drops the fraction: 0.5 gives 64, 0.3 gives 38. Mute
    // sends 0 but leaves the stored volume as it was.
    const int volume = _muted[i] ? 0 : static_cast<int>(_volumes[i] * MIX_MAX_VOLUME);
    if (channel == AudioChannel::Music) {
        Mix_Volume(MUSIC_CHANNEL, volume);
        return;
    }
    // Covers idle channels too; effects already sounding change at once.
    for (int c = 1; c <= EFFECT_CHANNELS; ++c) {
        Mix_Volume(c, volume);
    }
}

}  // namespace engine
