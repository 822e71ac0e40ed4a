/*
 * Loads a regular and a bold font into ImGui's atlas, falling back so that a missing file still
 * leaves both usable.
 */
#include "app/desktop/UiFonts.h"

#include <SDL.h>
#include <imgui.h>

namespace app {
namespace {

bool FileExists(const char* path) {
    SDL_RWops* file = SDL_RWFromFile(path, "rb");
    if (file == nullptr) {
        return false;
    }
    SDL_RWclose(file);
    return true;
}

}  // namespace

UiFonts UiFonts::Load(const char* regularPath, const char* boldPath) {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 1;
    // Latin, Latin-1 and the few symbols the game writes (dashes, ellipsis, arrows).
    static const ImWchar RANGES[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x2190, 0x2193, 0};
    UiFonts fonts;
    // ImGui's file loader asserts by default on a file it cannot open, so a missing one is
    // skipped.
    if (FileExists(regularPath)) {
        fonts.Regular = atlas.AddFontFromFileTTF(regularPath, FONT_PIXELS, &config, RANGES);
    }
    if (FileExists(boldPath)) {
        fonts.Bold = atlas.AddFontFromFileTTF(boldPath, FONT_PIXELS, &config, RANGES);
    }
    if (fonts.Regular == nullptr) {
        fonts.Regular = atlas.AddFontDefault();
    }
    // Has to follow the Regular fallback, so that Bold gets a font even when both files are
    // missing.
    if (fonts.Bold == nullptr) {
        fonts.Bold = fonts.Regular;
    }
    return fonts;
}

}  // namespace app
