#pragma once

namespace app {

// Where the game is drawn inside the window. The game is laid out for a phone held upright: a window
// wider than 9:16 shows it in the middle with bars at the sides, one taller than 9:21 with bars above and
// below; in between it fills the window. Pixels, origin at the window's top-left corner.
struct GameViewport {
    // The widest and the narrowest shapes (width over height) the game fills.
    static constexpr float WIDEST_ASPECT = 9.0f / 16.0f;
    static constexpr float NARROWEST_ASPECT = 9.0f / 21.0f;

    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;

    // The game area of a window of this drawable size.
    static GameViewport Fit(int windowWidth, int windowHeight);

    bool Contains(float x, float y) const {
        return x >= static_cast<float>(X) && y >= static_cast<float>(Y) &&
               x < static_cast<float>(X + Width) && y < static_cast<float>(Y + Height);
    }
    bool operator==(const GameViewport&) const = default;
};

}  // namespace app
