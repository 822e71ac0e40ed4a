#pragma once

#include "engine/EngineFwd.h"

namespace zrv {

struct DeviceServices;
class PortfolioManager;

// Builds the main scene: its single objects from the scene description, then the composition (bindings,
// dependencies filled in — the game controller's construct step runs here — and the services initialised
// in execution order). The scene manager then wakes the scene; its components start on the first frame.
// What outlives the scene (the engine, the device services, the portfolio, the settings store) is bound
// into its container as it is given.
namespace MainScene {

void Build(engine::Scene& scene, engine::Engine& engine, DeviceServices& device, PortfolioManager& portfolio,
           engine::SettingsStore& settings);

}  // namespace MainScene

}  // namespace zrv
