/*
 * Builds clips from tones. The factories all end in the one constructor, which brings the tones
 * into range and derives the clip's duration from them.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<Tone> tones, float minDuration)
    : _name(std::move(name)), _tones(std::move(tones)), _duration(std::max(minDuration, 0.0f)) {
    for (Tone& tone : _tones) {
        tone.Start = std::max(tone.Start, 0.0f);
        tone.Duration = std::max(tone.Duration, 0.0f);
        tone.Volume = std::clamp(tone.Volume, 0.0f, 1.0f);
        // Tones may overlap, so the latest end counts, not the sum: ends at 0.4 s and 0.9 s with a
        // minimum of 0.5 s give 0.9 s.
        _duration = std::max(_duration, tone.Start + tone.Duration);
    }
}

AudioClip AudioClip::Sweep(std::string name, float fromHz, float toHz, float duration, Waveform wave,
                           float volume) {
    return AudioClip(std::move(name),
                     {Tone{0.0f, duration, wave, fromHz, toHz, volume, 0.005f, duration * 0.5f}});
}

AudioClip AudioClip::Burst(std::string name, float duration, float volume) {
    // A release as long as the tone makes the noise fade over its whole length.
    return AudioClip(std::move(name),
                     {Tone{0.0f, duration, Waveform::Noise, 0.0f, 0.0f, volume, 0.002f, duration}});
}

AudioClip AudioClip::Melody(std::string name, const std::vector<float>& notesHz, float noteSeconds,
                            Waveform wave, float volume) {
    std::vector<Tone> tones;
    tones.reserve(notesHz.size());
    for (size_t i = 0; i < notesHz.size(); ++i) {
        // A zero note is a rest.
        if (notesHz[i] > 0.0f) {
            tones.push_back(Tone{static_cast<float>(i) * noteSeconds, noteSeconds, wave, notesHz[i],
                                 notesHz[i], volume, 0.01f, noteSeconds * 0.3f});
        }
    }
    // The full length is passed so that closing rests count: notes {440, 0} of 0.5 s make one tone
    // but a 1 s clip.
    return AudioClip(std::move(name), std::move(tones), static_cast<float>(notesHz.size()) * noteSeconds);
}

}  // namespace engine
