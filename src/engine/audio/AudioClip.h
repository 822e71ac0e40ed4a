#pragma once

#include <string>
#include <vector>

namespace engine {

enum class Waveform { Sine, Square, Triangle, Noise };

// One synthesised voice of a clip: a waveform gliding from StartHz to EndHz, shaped by a linear attack
// and release, starting Start seconds into the clip.
struct Tone {
    float Start = 0.0f;
    float Duration = 0.1f;
    Waveform Wave = Waveform::Sine;
    float StartHz = 440.0f;
    float EndHz = 440.0f;
    float Volume = 0.5f;  // peak, 0..1
    float Attack = 0.005f;
    float Release = 0.05f;
};

// A sound: a name and the tones it is made of (no files: backends synthesise it). Its duration is the end
// of its last tone. Plain data, cheap to keep in scene settings.
class AudioClip {
  public:
    AudioClip() = default;
    // `minDuration` keeps trailing silence (a rest at the end of a loop).
    AudioClip(std::string name, std::vector<Tone> tones, float minDuration = 0.0f);

    const std::string& Name() const { return _name; }
    float Duration() const { return _duration; }
    const std::vector<Tone>& Tones() const { return _tones; }

    // A pitch glide (a blip when both ends are equal).
    static AudioClip Sweep(std::string name, float fromHz, float toHz, float duration,
                           Waveform wave = Waveform::Sine, float volume = 0.5f);
    // A burst of noise (a whoosh or a hit).
    static AudioClip Burst(std::string name, float duration, float volume = 0.4f);
    // Notes played one after another, each `noteSeconds` long (a jingle or a music loop).
    static AudioClip Melody(std::string name, const std::vector<float>& notesHz, float noteSeconds,
                            Waveform wave = Waveform::Triangle, float volume = 0.3f);

  private:
    std::string _name;
    std::vector<Tone> _tones;
    float _duration = 0.0f;
};

}  // namespace engine
