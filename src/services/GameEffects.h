#pragma once

#include "engine/EngineFwd.h"
#include "engine/scene/Component.h"

namespace zrv {

class AudioManager;
class LocationsManager;

// The player's three feedback settings (sounds, music, vibration): read from the settings store once
// before the first frame, applied to AudioManager, and stored at once on every change. One per game
// scene; main thread only.
class GameEffects : public engine::Component {
  public:
    static constexpr const char* SOUNDS_ENABLED_KEY = "ZRV_SOUNDS_ENABLED";
    static constexpr const char* MUSIC_ENABLED_KEY = "ZRV_MUSIC_ENABLED";
    static constexpr const char* VIBRATION_ENABLED_KEY = "ZRV_VIBRATION_ENABLED";

    void InjectDependencies(engine::Container& container) override;
    void Construct(AudioManager& audio, LocationsManager& locations, engine::SettingsStore& settings);

    // Reads and applies the stored settings; starts the current location's music when music is on.
    void Awake() override;

    // Each applies the value, stores it (1 or 0) and flushes the store at once.
    void SetSoundEnabled(bool value);
    // Turning music on restarts the current location's music from its start.
    void SetMusicEnabled(bool value);
    void SetVibrationEnabled(bool value);

    [[nodiscard]] bool IsSoundsEnabled() const { return _isSoundsEnabled; }
    [[nodiscard]] bool IsMusicEnabled() const { return _isMusicEnabled; }
    [[nodiscard]] bool IsVibrationEnabled() const { return _isVibrationEnabled; }

  private:
    [[nodiscard]] bool ReadSetting(const char* key) const;
    void StoreSetting(const char* key, bool value);
    void PlayCurrentLocationMusic();

    AudioManager* _audio = nullptr;
    LocationsManager* _locations = nullptr;
    engine::SettingsStore* _settings = nullptr;
    bool _isSoundsEnabled = true;
    bool _isMusicEnabled = true;
    bool _isVibrationEnabled = true;
};

}  // namespace zrv
