/*
 * Places text with one shared layout and hands the glyphs to ImGui's draw list. Both drawing
 * methods start with Arrange, which is given this object as its measure, so measuring and drawing
 * pick the same font. The lines that come back are offsets into the plain text, and the size may
 * differ from the one asked for, so drawing reads it from the layout.
 */
#include "app/desktop/TextPainter.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/CanvasDrawing.h"
#include "engine/ui/Text.h"

namespace app {

using CanvasDrawing::ToImColor;

ImFont* TextPainter::FontFor(bool isBold) const {
    ImFont* font = isBold ? _fonts.Bold : _fonts.Regular;
    return font != nullptr ? font : ImGui::GetFont();
}

float TextPainter::Width(std::string_view text, float fontSize, bool isBold) const {
    // An empty view may carry a null pointer, so it is answered here without reaching ImGui.
    if (text.empty()) {
        return 0.0f;
    }
    // The huge maximum width and the zero wrap width switch off ImGui's own limits; breaking lines
    // is the layout's job.
    return FontFor(isBold)->CalcTextSizeA(fontSize, 1e9f, 0.0f, text.data(), text.data() + text.size()).x;
}

void TextPainter::DrawCentered(ImDrawList& drawList, std::string_view text, float fontPixels, bool isBold,
                               ImU32 color, const ImVec2& topLeft, const ImVec2& bottomRight) {
    _layout.Arrange(text, fontPixels, isBold, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y, *this);
    ImFont* font = FontFor(isBold);
    const float size = _layout.FontSize();
    // Centres the whole block: in a rect from 100 to 160, a layout 40 high starts at (260 - 40) /
    // 2 = 110.
    float y = (topLeft.y + bottomRight.y - _layout.Height()) * 0.5f;
    for (const engine::TextLayout::Line& line : _layout.Lines()) {
        const float x = (topLeft.x + bottomRight.x - line.Width) * 0.5f;
        drawList.AddText(font, size, ImVec2(x, y), color, text.data() + line.Begin, text.data() + line.End);
        y += size * engine::TextLayout::LINE_SPACING;
    }
}

bool TextPainter::Draw(ImDrawList& drawList, const engine::Text& label, const ImVec2& topLeft,
                       const ImVec2& bottomRight, float scale, float alpha, Edge edge) {
    const std::string& plain = label.PlainText();
    const float width = bottomRight.x - topLeft.x;
    const float height = bottomRight.y - topLeft.y;
    const bool fits = _layout.Arrange(plain, label.FontSize() * scale, label.IsBold(), width, height, *this);
    const float top = (topLeft.y + bottomRight.y - _layout.Height()) * 0.5f;
    auto lineX = [&](const engine::TextLayout::Line& line) {
        if (label.Alignment() == engine::TextAlignment::Center) {
            return (topLeft.x + bottomRight.x - line.Width) * 0.5f;
        }
        return label.Alignment() == engine::TextAlignment::Right ? bottomRight.x - line.Width : topLeft.x;
    };
    // The horizontal bounds start inside out and each line widens them. They are set before the
    // early return below, so a fully faded label updates them too.
    _textMin = ImVec2(bottomRight.x, top);
    _textMax = ImVec2(topLeft.x, top + _layout.Height());
    for (const engine::TextLayout::Line& line : _layout.Lines()) {
        _textMin.x = std::min(_textMin.x, lineX(line));
        _textMax.x = std::max(_textMax.x, lineX(line) + line.Width);
    }
    if (plain.empty() || alpha <= 0.0f) {
        return fits;
    }
    ImFont* font = FontFor(label.IsBold());
    const float size = _layout.FontSize();
    const float advance = size * engine::TextLayout::LINE_SPACING;
    float y = top;
    // At size 40 an outline is 2.8 pixels and a shadow 2; small text keeps at least one pixel.
    const float edgePixels = std::max(1.0f, size * (edge == Edge::Outline ? 0.07f : 0.05f));
    const ImU32 edgeColor =
        ToImColor(engine::Color(0.0f, 0.0f, 0.0f, edge == Edge::Outline ? 0.85f : 0.35f), alpha);
    const std::vector<engine::TextRun>& runs = label.Runs();
    for (const engine::TextLayout::Line& line : _layout.Lines()) {
        float x = lineX(line);
        // The runs cover the plain text end to end; draw the part of each that lies on this line.
        uint32_t runBegin = 0;
        for (const engine::TextRun& run : runs) {
            const auto runEnd = static_cast<uint32_t>(runBegin + run.Text.size());
            // With runs covering 0 to 6 and 6 to 11 and a line from 3 to 11, the first run gives 3
            // to 6 and the second 6 to 11. A run outside the line gives an empty range and is
            // skipped.
            const uint32_t from = std::max(runBegin, line.Begin);
            const uint32_t to = std::min(runEnd, line.End);
            if (from < to) {
                const char* begin = plain.data() + from;
                const char* end = plain.data() + to;
                if (edge == Edge::Shadow) {
                    drawList.AddText(font, size, ImVec2(x, y + edgePixels), edgeColor, begin, end);
                } else if (edge == Edge::Outline) {
                    // Eight copies, 45 degrees apart, surround the glyphs; the coloured text has
                    // to come after them to stay on top.
                    for (int i = 0; i < 8; ++i) {
                        const float angle = static_cast<float>(i) * 0.785398f;
                        drawList.AddText(
                            font, size,
                            ImVec2(x + std::cos(angle) * edgePixels, y + std::sin(angle) * edgePixels),
                            edgeColor, begin, end);
                    }
                }
                drawList.AddText(font, size, ImVec2(x, y), ToImColor(run.Color, alpha), begin, end);
                // Only a drawn part moves the pen, so runs that belong to other lines do not shift
                // this one.
                x += font->CalcTextSizeA(size, 1e9f, 0.0f, begin, end).x;
            }
            runBegin = runEnd;
        }
        y += advance;
    }
    return fits;
}

}  // namespace app
