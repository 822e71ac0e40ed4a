#pragma once

#include <imgui.h>

#include <string_view>

#include "app/desktop/DesktopWindow.h"
#include "engine/ui/ITextMeasure.h"
#include "engine/ui/TextLayout.h"

namespace engine {
class Text;
}

namespace app {

// Draws labels with the game's fonts: lays each one out inside its rect (wrapping and best fit, see
// engine::TextLayout), aligns the lines, and draws the rich-text runs in their colours with a soft shadow
// or, for labels over the 3D world, a dark outline. One layout buffer is reused for every label.
class TextPainter final : public engine::ITextMeasure {
  public:
    enum class Edge { None, Shadow, Outline };

    explicit TextPainter(const UiFonts& fonts) : _fonts(fonts) {}

    float Width(std::string_view text, float fontSize, bool isBold) const override;

    // Lays `label` out in the rect (window pixels, y down) with its font size times `scale` and draws it
    // at `alpha`. Returns false when even the smallest size overflows the rect.
    bool Draw(ImDrawList& drawList, const engine::Text& label, const ImVec2& topLeft,
              const ImVec2& bottomRight, float scale, float alpha, Edge edge);

    // One short text (no colour tags) fitted into the rect and centred, e.g. a switch's ON and OFF.
    void DrawCentered(ImDrawList& drawList, std::string_view text, float fontPixels, bool isBold, ImU32 color,
                      const ImVec2& topLeft, const ImVec2& bottomRight);

    // The layout of the last label drawn, and where its text was drawn (window pixels).
    const engine::TextLayout& LastLayout() const { return _layout; }
    const ImVec2& LastTextMin() const { return _textMin; }
    const ImVec2& LastTextMax() const { return _textMax; }

  private:
    ImFont* FontFor(bool isBold) const;

    UiFonts _fonts;
    engine::TextLayout _layout;
    ImVec2 _textMin;
    ImVec2 _textMax;
};

}  // namespace app
