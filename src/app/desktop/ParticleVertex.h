#pragma once

#include <cstdint>

namespace app {

// One corner of a particle's camera-facing quad: position, the corner's place on the quad (-1..1), colour
// and the particle's look (Shape).
struct ParticleVertex {
    float Position[3];
    float Corner[2];
    uint32_t Color;
    float Shape;
};

}  // namespace app
