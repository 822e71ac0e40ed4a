#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace engine {

// A marker for a particle effect the front end draws (by its effect name) while it plays. Effects stop
// playing when their object is deactivated.
class ParticleEffect : public Component {
  public:
    const std::string& EffectName() const { return _effectName; }
    void SetEffectName(std::string name) { _effectName = std::move(name); }

    void Play() {
        _isPlaying = true;
        ++_playCount;
    }
    void Stop() { _isPlaying = false; }
    [[nodiscard]] bool IsPlaying() const { return _isPlaying && IsActiveAndEnabled(); }
    // Times Play was called (the renderer restarts the effect when it changes).
    int PlayCount() const { return _playCount; }

    // Plays on every activation.
    [[nodiscard]] bool IsPlayingOnEnable() const { return _isPlayingOnEnable; }
    void SetPlayingOnEnable(bool play) { _isPlayingOnEnable = play; }

    void OnEnable() override {
        if (_isPlayingOnEnable) {
            Play();
        }
    }
    void OnDisable() override { Stop(); }

  private:
    std::string _effectName;
    bool _isPlaying = false;
    bool _isPlayingOnEnable = false;
    int _playCount = 0;
};

}  // namespace engine
