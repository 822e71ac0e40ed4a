#pragma once

#include "engine/EngineFwd.h"

namespace zrv {

struct DeviceServices;

// Builds the loading scene: the loading screen layout with its controller.
class LoadingScene {
  public:
    static void Build(engine::Scene& scene, DeviceServices& device, engine::SceneManager& scenes);
};

}  // namespace zrv
