#include "core/MainScene.h"

#include <memory>

#include "core/GameInstaller.h"
#include "core/GameSceneReferences.h"
#include "engine/di/Container.h"
#include "engine/scene/Scene.h"

namespace zrv {

void MainScene::Build(engine::Scene& scene) {
    auto references = std::make_shared<GameSceneReferences>();
    scene.Keep(references);

    engine::Container& container = engine::Container::CreateFor(scene);
    GameInstaller installer(*references);
    installer.InstallBindings(container);
    container.InjectScene();
    container.Initialize();
}

}  // namespace zrv
