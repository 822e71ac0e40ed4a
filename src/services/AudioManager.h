#pragma once

#include <vector>

#include "engine/EngineFwd.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "services/SoundType.h"
#include "world/ILocationMusic.h"

namespace zrv {

// Plays the effect sounds and the music of the current location. One per game scene; main thread only.
// Effect sounds overlap on the effects channel; the music channel holds one clip at a time. The clips are
// scene data and must outlive the backend's use of them (they live as long as this component).
class AudioManager : public engine::Component, public ILocationMusic {
  public:
    // Scene data. Each candidate list needs at least one clip; the music list one clip per location number.
    std::vector<engine::AudioClip> SpeedBoostSounds;
    std::vector<engine::AudioClip> WindowSounds;
    engine::AudioClip UpgradeSound;
    engine::AudioClip BoosterSound;
    std::vector<engine::AudioClip> LocationMusic;
    // Music channel settings (scene data).
    bool IsMusicLooping = true;
    float MusicVolume = 1.0f;

    void InjectDependencies(engine::Container& container) override;
    void Construct(engine::IAudioBackend& backend);

    // One effect sound, unless sounds are off; sounds still playing go on. A value outside SoundType is
    // a programming error.
    void PlaySound(SoundType sound);
    // The music of that location number from its start, when music is on. A number without a clip (-1
    // for an unknown location name) starts nothing and leaves the music channel as it is.
    void PlayLocationMusic(int32_t locationNumber) override;

    [[nodiscard]] bool IsSoundsEnabled() const { return _isSoundsEnabled; }
    // The scene's start value; GameEffects replaces it with the stored setting.
    void SetIsSoundsEnabled(bool value) { _isSoundsEnabled = value; }
    [[nodiscard]] bool IsMusicEnabled() const { return _isMusicEnabled; }
    // Stops the music, then stores the value; never starts music itself.
    void SetIsMusicEnabled(bool value);

  private:
    const engine::AudioClip* PickClip(SoundType sound) const;

    engine::IAudioBackend* _backend = nullptr;
    bool _isSoundsEnabled = true;
    // Silent until GameEffects has read the setting: the first location load starts no music.
    bool _isMusicEnabled = false;
};

}  // namespace zrv
