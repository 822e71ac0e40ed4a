/*
 * Drives the engine through the game's start and end: Start registers both scenes before loading
 * the first, and Shutdown quits the engine once. The destructor also shuts down, so the engine
 * must outlive this object.
 */
#include "core/GameApplication.h"

#include "core/MainScene.h"
#include "engine/core/Engine.h"

namespace zrv {

GameApplication::GameApplication(engine::Engine& engine) : _engine(engine) {}

GameApplication::~GameApplication() {
    Shutdown();
}

void GameApplication::Start() {
    engine::SceneManager& scenes = _engine.Scenes();
    scenes.RegisterScene(LOADING_SCENE, [](engine::Scene&) {});
    scenes.RegisterScene(MAIN_SCENE, &MainScene::Build);
    scenes.LoadSceneNow(LOADING_SCENE);
}

void GameApplication::Shutdown() {
    if (_isShutDown) {
        return;
    }
    // Set before Quit, so a nested call returns at once.
    _isShutDown = true;
    _engine.Quit();
}

void GameApplication::FillReport(nlohmann::ordered_json& report) const {
    const engine::Scene* scene = _engine.ActiveScene();
    report["scene"] = scene != nullptr ? scene->Name() : "";
}

}  // namespace zrv
