/*
 * Keeps a small fixed pool of expanding circles: adding one fills the next slot, and drawing ages
 * and paints those still alive.
 */
#include "app/desktop/TapFeedback.h"

#include <algorithm>

namespace app {

void TapFeedback::Add(const ImVec2& position, float scale) {
    // Once all eight slots have been used, a new tap overwrites the oldest ring, even if that one
    // is still fading.
    _rings[_next] = Ring{position, 0.0f, scale};
    _next = (_next + 1) % _rings.size();
}

void TapFeedback::Draw(ImDrawList& drawList, float dt) {
    for (Ring& ring : _rings) {
        if (ring.Age >= SECONDS) {
            continue;
        }
        ring.Age += dt;
        const float t = std::min(ring.Age / SECONDS, 1.0f);
        const float radius = (18.0f + 70.0f * t) * ring.Scale;
        const auto alpha = static_cast<int>((1.0f - t) * 220.0f);
        drawList.AddCircleFilled(ring.Position, radius * 0.55f, IM_COL32(255, 255, 255, alpha / 4), 32);
        drawList.AddCircle(ring.Position, radius, IM_COL32(255, 255, 255, alpha), 40,
                           (10.0f - 6.0f * t) * ring.Scale);
    }
}

}  // namespace app
