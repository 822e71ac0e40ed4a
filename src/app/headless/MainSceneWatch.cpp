/*
 * Hands an observer the main scene's container and recognises a new scene through a weak pointer
 * whose only lasting owner is the scene.
 */
#include "app/headless/MainSceneWatch.h"

#include "engine/di/Container.h"
#include "engine/scene/Scene.h"
#include "game/GameApplication.h"

namespace app {

engine::Container* MainSceneWatch::Check(engine::Scene* scene, bool& isNew) {
    isNew = false;
    if (scene == nullptr || scene->Name() != zrv::GameApplication::MAIN_SCENE) {
        return nullptr;
    }
    engine::Container* container = engine::Container::Of(*scene);
    // The marker is not left yet, so the scene still counts as new once it has a container.
    if (container == nullptr) {
        return nullptr;
    }
    // An empty marker counts as expired too, so after Forget the same scene is reported as new
    // again.
    if (_marker.expired()) {
        auto marker = std::make_shared<char>(0);
        scene->Keep(marker);
        _marker = marker;
        isNew = true;
    }
    return container;
}

}  // namespace app
