#pragma once

#include <imgui.h>

#include <string>
#include <string_view>

#include "app/desktop/DesktopWindow.h"
#include "engine/math/Color.h"

namespace app {

class TrackThumbnails;

// Draws the game's pictures in code, by the sprite names the layouts and windows use: panels and buttons
// with a bevel and a shadow, round buttons, bars, stars, the tutorial's hand, the investment bag, the five
// booster icons, the side buttons' icons and the map's track pictures. A picture named by a colour
// ("#8BC34A") is a plain rectangle of that colour; an unknown name a plain rectangle of the image's colour.
class SpritePainter {
  public:
    SpritePainter(const UiFonts& fonts, const TrackThumbnails& thumbnails)
        : _fonts(fonts), _thumbnails(thumbnails) {}

    // Draws `sprite` over the rect (window pixels, y down), shown from the left up to `fill`, tinted by
    // `tint` at `alpha`. `scale` is pixels per canvas unit (corner radii and strokes follow it); `time` in
    // seconds animates the pictures that move.
    void Draw(ImDrawList& drawList, const std::string& sprite, const ImVec2& min, const ImVec2& max,
              const engine::Color& tint, float alpha, float fill, float scale, float time) const;

  private:
    void DrawIcon(ImDrawList& drawList, const std::string& sprite, const ImVec2& min, const ImVec2& max,
                  const engine::Color& tint, float alpha, float time) const;
    void DrawThumbnail(ImDrawList& drawList, std::string_view icon, const ImVec2& min, const ImVec2& max,
                       float alpha, float scale) const;

    UiFonts _fonts;
    const TrackThumbnails& _thumbnails;
};

}  // namespace app
