#pragma once

struct ImFont;

namespace app {

// The two weights of the game's typeface, loaded into ImGui's font atlas.
struct UiFonts {
    // Glyphs are rasterised at this size and scaled for smaller labels.
    static constexpr float FONT_PIXELS = 64.0f;

    ImFont* Regular = nullptr;
    ImFont* Bold = nullptr;

    // Adds both weights to the current ImGui context's atlas. A missing file falls back: bold to the
    // regular weight, regular to ImGui's own (small, scaled) font, so the game still draws.
    static UiFonts Load(const char* regularPath, const char* boldPath);
};

}  // namespace app
