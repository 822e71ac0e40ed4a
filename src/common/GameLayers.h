#pragma once

#include <cstdint>

#include "engine/physics/Layers.h"

namespace zrv {

// The game's object layers, after the engine's "Default" and "Ignore Raycast".
class GameLayers {
  public:
    // "Terrain": a track's ground, what cars drive on and what a tap's ray meets.
    static constexpr int TERRAIN = engine::Layers::FIRST_FREE;
    // "Vehicles": every car, body and wheels.
    static constexpr int VEHICLES = TERRAIN + 1;

    static constexpr uint32_t TERRAIN_MASK = engine::Layers::MaskOf(TERRAIN);
    static constexpr uint32_t VEHICLES_MASK = engine::Layers::MaskOf(VEHICLES);
    // What a car's wheels stand on: everything but cars (a car never rides on another) and "Ignore Raycast".
    static constexpr uint32_t WHEEL_GROUND_MASK =
        engine::Layers::ALL_LAYERS &
        ~(VEHICLES_MASK | engine::Layers::MaskOf(engine::Layers::IGNORE_RAYCAST));
};

static_assert(GameLayers::VEHICLES < engine::Layers::COUNT);

}  // namespace zrv
