#pragma once

#include "engine/EngineFwd.h"

namespace zrv {

// The game-settings installer: binds the record of the two rewarded-video identifiers (AdsSettings), read
// from the shipped settings. Runs before GameInstaller.
namespace GameSettingsInstaller {

void InstallBindings(engine::Container& container);

}  // namespace GameSettingsInstaller

}  // namespace zrv
