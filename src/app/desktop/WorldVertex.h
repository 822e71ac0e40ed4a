#pragma once

#include <cstdint>

#include "engine/math/Vector3.h"

namespace app {

// One vertex of the world's geometry: position, flat normal and colour (RGBA8; alpha is how much the
// surface glows on its own: 0 lit by the sun and sky, 255 fully self-lit, as lamps and screens).
struct WorldVertex {
    float Position[3];
    float Normal[3];
    uint32_t Color;
};

// A colour for WorldVertex: channels 0 to 1, `glow` 0 (lit) to 1 (self-lit).
uint32_t PackColor(const engine::Vector3& color, float glow = 0.0f);

}  // namespace app
