/*
 * Turns sound types and location numbers into clips and hands them to the audio backend. Construct
 * has to supply the backend first; while it is null, play requests are dropped. An effect goes
 * from PlaySound through PickClip, which draws at random where a sound has a list of clips.
 * Effects and music are switched by separate flags.
 */
#include "services/AudioManager.h"

#include <cassert>

#include "engine/audio/IAudioBackend.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"

namespace zrv {

namespace {

// Returns a pointer into the caller's list, so it holds only while that list is alive and
// unchanged.
const engine::AudioClip* PickRandom(const std::vector<engine::AudioClip>& candidates, SoundType sound) {
    if (candidates.empty()) {
        engine::Log::Error("AudioManager: no clip for {0}.", ToString(sound));
        return nullptr;
    }
    // The index is used unchecked, so Range must exclude its upper bound: three clips need 0, 1 or
    // 2.
    const int index = engine::Random::Range(0, static_cast<int>(candidates.size()));
    return &candidates[static_cast<size_t>(index)];
}

}  // namespace

void AudioManager::InjectDependencies(engine::Container& container) {
    container.Call(this, &AudioManager::Construct);
}

void AudioManager::Construct(engine::IAudioBackend& backend) {
    _backend = &backend;
    // Synthesis happens here rather than on the first play.
    for (const auto* list : {&SpeedBoostSounds, &WindowSounds, &LocationMusic}) {
        for (const engine::AudioClip& clip : *list) {
            _backend->Preload(clip);
        }
    }
    _backend->Preload(UpgradeSound);
    _backend->Preload(BoosterSound);
    _backend->SetVolume(engine::AudioChannel::Music, MusicVolume);
}

void AudioManager::PlaySound(SoundType sound) {
    if (!_isSoundsEnabled) {
        return;
    }
    const engine::AudioClip* clip = PickClip(sound);
    if (clip == nullptr || _backend == nullptr) {
        return;
    }
    _backend->PlayEffect(*clip);
}

const engine::AudioClip* AudioManager::PickClip(SoundType sound) const {
    switch (sound) {
        case SoundType::SpeedBoost:
            return PickRandom(SpeedBoostSounds, sound);
        case SoundType::WindowOpenedClosed:
            return PickRandom(WindowSounds, sound);
        case SoundType::Upgrade:
            return &UpgradeSound;
        case SoundType::BoosterShownHidden:
            return &BoosterSound;
    }
    // Only a value outside the handled types gets here. Builds with asserts stop; others return
    // null, which PlaySound skips.
    engine::Log::Error("AudioManager: sound type {0} is out of range.", static_cast<int>(sound));
    assert(false && "sound type out of range");
    return nullptr;
}

void AudioManager::PlayLocationMusic(int32_t locationNumber) {
    if (!_isMusicEnabled || _backend == nullptr) {
        return;
    }
    // A location without a track is ignored, and music already playing carries on. The sign test
    // comes first because a negative number cast to size_t would become huge.
    if (locationNumber < 0 || static_cast<size_t>(locationNumber) >= LocationMusic.size()) {
        return;
    }
    _backend->PlayMusic(LocationMusic[static_cast<size_t>(locationNumber)], IsMusicLooping);
}

// Music stops on either value, and enabling does not restart it: PlayLocationMusic must be called
// again afterwards.
void AudioManager::SetIsMusicEnabled(bool value) {
    if (_backend != nullptr) {
        _backend->StopMusic();
    }
    _isMusicEnabled = value;
}

}  // namespace zrv
