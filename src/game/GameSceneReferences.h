#pragma once

#include "engine/EngineFwd.h"

namespace zrv {

struct DeviceServices;
class AudioManager;
class GameController;
class GameEffects;
class HUDController;
class LocationsManager;
class UiManager;

// The scene-set references of the main scene's composition root: the scene's single objects. Filled by
// MainScene when it builds the scene's objects.
struct GameSceneReferences {
    // The process-wide device services (analytics, attribution, clock, page opener, ads, sound).
    DeviceServices* Device = nullptr;
    zrv::GameController* GameController = nullptr;
    zrv::UiManager* UiManager = nullptr;
    zrv::GameEffects* GameEffects = nullptr;
    zrv::LocationsManager* LocationsManager = nullptr;
    engine::Camera* MainCamera = nullptr;
    zrv::AudioManager* AudioManager = nullptr;
    zrv::HUDController* HUD = nullptr;
};

}  // namespace zrv
