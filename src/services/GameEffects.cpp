/*
 * Carries the sound, music and vibration switches between the settings store and AudioManager.
 * Awake reads the three stored values and pushes sounds and music to the audio component. Each
 * setter updates the cached flag, passes it on where audio is concerned and then stores it.
 * Construct must have run before a setter is called, since only Awake checks for a missing
 * injection.
 */
#include "services/GameEffects.h"

#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/storage/SettingsStore.h"
#include "services/AudioManager.h"
#include "world/Location.h"
#include "world/LocationsManager.h"

namespace zrv {

namespace {

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

const char* OnOff(bool value) {
    return value ? "ON" : "OFF";
}

}  // namespace

void GameEffects::InjectDependencies(engine::Container& container) {
    container.Call(this, &GameEffects::Construct);
}

void GameEffects::Construct(AudioManager& audio, LocationsManager& locations,
                            engine::SettingsStore& settings) {
    _audio = &audio;
    _locations = &locations;
    _settings = &settings;
}

void GameEffects::Awake() {
    if (_audio == nullptr) {
        return;  // never injected: nothing to apply the settings to
    }
    _isSoundsEnabled = ReadSetting(SOUNDS_ENABLED_KEY);
    _isMusicEnabled = ReadSetting(MUSIC_ENABLED_KEY);
    _isVibrationEnabled = ReadSetting(VIBRATION_ENABLED_KEY);

    _audio->SetIsSoundsEnabled(_isSoundsEnabled);
    // The flag goes to AudioManager before playback is requested, because PlayLocationMusic starts
    // a clip only while music is on there.
    _audio->SetIsMusicEnabled(_isMusicEnabled);
    if (_isMusicEnabled) {
        PlayCurrentLocationMusic();
    }
    engine::Log::Info("Sounds are {0}", TrueFalse(_isSoundsEnabled));
    engine::Log::Info("Music is {0}", TrueFalse(_isMusicEnabled));
}

bool GameEffects::ReadSetting(const char* key) const {
    // Missing means on; anything but 1 means off.
    return !_settings->HasKey(key) || _settings->GetInt(key) == 1;
}

void GameEffects::StoreSetting(const char* key, bool value) {
    _settings->SetInt(key, value ? 1 : 0);
    // The callers have already changed the flag, so after a failed flush the new value still holds
    // for this run.
    if (!_settings->Flush()) {
        engine::Log::Error("Could not store the setting {0}.", key);
    }
}

void GameEffects::PlayCurrentLocationMusic() {
    const Location* location = _locations->CurrentLocation();
    if (location == nullptr) {
        return;  // the next location load starts it
    }
    // An unknown name yields -1, for which AudioManager starts nothing.
    _audio->PlayLocationMusic(_locations->GetLocationIndex(location->LocationName));
}

void GameEffects::SetSoundEnabled(bool value) {
    _isSoundsEnabled = value;
    _audio->SetIsSoundsEnabled(value);
    StoreSetting(SOUNDS_ENABLED_KEY, value);
    engine::Log::Info("Sound switched {0}", OnOff(value));
}

void GameEffects::SetMusicEnabled(bool value) {
    _isMusicEnabled = value;
    // Switching off needs no further call, as AudioManager stops the music inside this setter.
    _audio->SetIsMusicEnabled(value);
    StoreSetting(MUSIC_ENABLED_KEY, value);
    if (value) {
        PlayCurrentLocationMusic();
    }
    engine::Log::Info("Music switched {0}", OnOff(value));
}

void GameEffects::SetVibrationEnabled(bool value) {
    _isVibrationEnabled = value;
    StoreSetting(VIBRATION_ENABLED_KEY, value);
    engine::Log::Info("Vibration switched {0}", OnOff(value));
}

}  // namespace zrv
