#pragma once

#include "engine/EngineFwd.h"

namespace zrv {

struct DeviceServices;

// Builds the loading scene: the loading screen layout with its controller.
namespace LoadingScene {

void Build(engine::Scene& scene, DeviceServices& device, engine::SceneManager& scenes);

}  // namespace LoadingScene

}  // namespace zrv
