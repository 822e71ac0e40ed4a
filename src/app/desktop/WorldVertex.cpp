/*
 * Packs a colour and its glow into four clamped, rounded bytes, red lowest: pure red without glow
 * gives 0x000000FF.
 */
#include "app/desktop/WorldVertex.h"

#include <algorithm>
#include <cmath>

namespace app {

uint32_t PackColor(const engine::Vector3& color, float glow) {
    auto channel = [](float v) {
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return channel(color.x) | (channel(color.y) << 8) | (channel(color.z) << 16) | (channel(glow) << 24);
}

}  // namespace app
