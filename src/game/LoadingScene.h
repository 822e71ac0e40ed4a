#pragma once

#include "engine/EngineFwd.h"

namespace zrv {

struct DeviceServices;

// Builds the loading scene: the loading screen layout with its controller, shown at least
// `minimumSeconds`.
namespace LoadingScene {

void Build(engine::Scene& scene, DeviceServices& device, engine::SceneManager& scenes,
           float minimumSeconds = 0.0f);

}  // namespace LoadingScene

}  // namespace zrv
