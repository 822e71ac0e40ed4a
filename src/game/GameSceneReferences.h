#pragma once

#include "engine/EngineFwd.h"

namespace zrv {

struct DeviceServices;
class AudioManager;
class PortfolioManager;
class GameController;
class GameEffects;
class HUDController;
class LocationsManager;
class UiManager;

// The scene-set references of the main scene's composition root: what the scene is given by the process
// and the scene's single objects. Filled by MainScene when it builds the scene's objects.
struct GameSceneReferences {
    // The engine the scene runs on (its scheduler, pointer and scene manager).
    engine::Engine* Engine = nullptr;
    // The process-wide device services (analytics, attribution, clock, page opener, ads, sound).
    DeviceServices* Device = nullptr;
    // The player's progress, owned by the game application.
    PortfolioManager* Portfolio = nullptr;
    // The key/value settings the scene's services share.
    engine::SettingsStore* Settings = nullptr;
    zrv::GameController* GameController = nullptr;
    zrv::UiManager* UiManager = nullptr;
    zrv::GameEffects* GameEffects = nullptr;
    zrv::LocationsManager* LocationsManager = nullptr;
    engine::Camera* MainCamera = nullptr;
    zrv::AudioManager* AudioManager = nullptr;
    zrv::HUDController* HUD = nullptr;
};

}  // namespace zrv
