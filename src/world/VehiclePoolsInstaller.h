#pragma once

#include <cstddef>

#include "engine/EngineFwd.h"
#include "world/VehicleTemplateBuilder.h"

namespace zrv {

// Binds the five vehicle pools (shipped templates, INITIAL_POOL_SIZE copies each, under the groups
// "Buggies", "Cars", "SUVs", "Musclecars", "Bolides") and their factories. The container must also hold
// the signal bus and IVehicleGameServices, which every copy is given when the pools are set up.
// `addDriving` puts the driving logic on each copy. A type without a shipped template gets no pool (the
// reader has logged why).
namespace VehiclePoolsInstaller {

inline constexpr size_t INITIAL_POOL_SIZE = 20;

void Install(engine::Container& container, const VehicleTemplateBuilder::AddDriving& addDriving,
             size_t initialPoolSize = INITIAL_POOL_SIZE);

}  // namespace VehiclePoolsInstaller

}  // namespace zrv
