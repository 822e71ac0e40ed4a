/*
 * Composes the main scene: scene objects first, then the container with its bindings, then
 * injection and initialisation.
 */
#include "core/MainScene.h"

#include <memory>

#include "core/DeviceServices.h"
#include "core/GameInstaller.h"
#include "core/GameSceneReferences.h"
#include "core/GameSettingsInstaller.h"
#include "engine/di/Container.h"
#include "engine/scene/Scene.h"
#include "services/NotificationsController.h"

namespace zrv {

void MainScene::Build(engine::Scene& scene, DeviceServices& device) {
    auto references = std::make_shared<GameSceneReferences>();
    references->Device = &device;
    // The references are shared with the scene so that they outlast this function, unlike the
    // local installer.
    scene.Keep(references);

    scene.CreateObject("NotificationsController").AddComponent<NotificationsController>();

    engine::Container& container = engine::Container::CreateFor(scene);
    GameSettingsInstaller::InstallBindings(container);
    GameInstaller installer(*references);
    installer.InstallBindings(container);
    // Runs after both installers, so their bindings exist when dependencies are handed out, and
    // before Initialize, which relies on them.
    container.InjectScene();
    container.Initialize();
}

}  // namespace zrv
