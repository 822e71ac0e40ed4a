#pragma once

struct ImFont;

namespace app {

// The two weights of the game's typeface, loaded into ImGui's font atlas.
struct UiFonts {
    ImFont* Regular = nullptr;
    ImFont* Bold = nullptr;
};

}  // namespace app
