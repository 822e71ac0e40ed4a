/*
 * Centres the game in a window: one that is too wide loses width, one that is too tall loses
 * height.
 */
#include "app/desktop/GameViewport.h"

#include <cmath>

namespace app {

GameViewport GameViewport::Fit(int windowWidth, int windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) {
        return {};
    }
    const float width = static_cast<float>(windowWidth);
    const float height = static_cast<float>(windowHeight);
    GameViewport viewport{0, 0, windowWidth, windowHeight};
    if (width > height * WIDEST_ASPECT) {
        // For 1920 x 1080, 1080 * 9 / 16 = 607.5 rounds to 608, and X = (1920 - 608) / 2 = 656.
        viewport.Width = static_cast<int>(std::lround(height * WIDEST_ASPECT));
        viewport.X = (windowWidth - viewport.Width) / 2;
    } else if (width < height * NARROWEST_ASPECT) {
        viewport.Height = static_cast<int>(std::lround(width / NARROWEST_ASPECT));
        viewport.Y = (windowHeight - viewport.Height) / 2;
    }
    return viewport;
}

}  // namespace app
