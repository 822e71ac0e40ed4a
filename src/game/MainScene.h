#pragma once

#include "engine/EngineFwd.h"

namespace zrv {

struct DeviceServices;

// Builds the main scene: its single objects from the scene description, then the composition (bindings,
// dependencies filled in — the game controller's construct step runs here — and the services initialised
// in execution order). The scene manager then wakes the scene; its components start on the first frame.
namespace MainScene {

void Build(engine::Scene& scene, DeviceServices& device);

}  // namespace MainScene

}  // namespace zrv
