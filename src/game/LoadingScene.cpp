/*
 * Builds the loading screen from its layout and hands the widgets found there to a
 * LoadingScreenController, which does the rest of the work once the scene runs.
 */
#include "game/LoadingScene.h"

#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayoutLoader.h"
#include "game/DeviceServices.h"
#include "game/LoadingScreenController.h"

namespace zrv {

void LoadingScene::Build(engine::Scene& scene, DeviceServices& device, engine::SceneManager& scenes,
                         float minimumSeconds) {
    LoadingScreenController::Settings settings;
    settings.VersionText = ZRV_VERSION;
    settings.MinimumSeconds = minimumSeconds;
    engine::GameObject* root = nullptr;
    if (std::optional<engine::Template> layout = engine::UiLayoutLoader::Load("LoadingScreen")) {
        root = &scene.Instantiate(*layout);
        // A bar or label missing from the layout leaves its pointer null, and the controller tests
        // each one before using it.
        if (engine::GameObject* bar = engine::UiLayoutLoader::Find(*root, "LoadingBarFrame/LoadingBarFill")) {
            settings.LoadingBarFill = bar->GetComponent<engine::Image>();
        }
        if (engine::GameObject* label = engine::UiLayoutLoader::Find(*root, "VersionLabel")) {
            settings.VersionLabel = label->GetComponent<engine::Text>();
        }
    } else {
        // Without its layout the scene still starts the game; only the picture is missing.
        root = &scene.CreateObject("LoadingScreen");
    }
    // The controller is added to whichever root was made. It keeps references to analytics and the
    // scene manager, so both must outlive the scene.
    root->AddComponent<LoadingScreenController>(std::move(settings), *device.Analytics, scenes);
}

}  // namespace zrv
