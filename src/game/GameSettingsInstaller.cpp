/*
 * Loads the ad settings anew for each scene and has the scene own them, so the reference bound in
 * the container stays valid.
 */
#include "game/GameSettingsInstaller.h"

#include <memory>

#include "engine/di/Container.h"
#include "engine/scene/Scene.h"
#include "services/AdsSettings.h"

namespace zrv {

void GameSettingsInstaller::InstallBindings(engine::Container& container) {
    auto settings = std::make_shared<AdsSettings>(AdsSettings::Load());
    container.GetScene().Keep(settings);
    container.BindInstance<AdsSettings>(*settings);
}

}  // namespace zrv
