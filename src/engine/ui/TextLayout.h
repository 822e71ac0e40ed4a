#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class ITextMeasure;

// Lays a label's text out inside its rect: words wrap onto new lines at spaces ("\n" always breaks), and
// when the lines do not fit the font shrinks in small steps (best fit) down to MIN_FIT_SCALE of its size;
// only then is a word too long for a line broken between its characters. The line buffer is kept between
// calls, so laying out a label every frame allocates nothing once it has grown.
class TextLayout {
  public:
    // Line advance as a share of the font size.
    static constexpr float LINE_SPACING = 1.12f;
    // Best fit goes no smaller than this share of the label's font size ...
    static constexpr float MIN_FIT_SCALE = 0.35f;
    // ... in steps of this factor.
    static constexpr float FIT_STEP = 0.93f;

    // One line: a byte range of the text (spaces at the break left out) and its drawn width.
    struct Line {
        uint32_t Begin = 0;
        uint32_t End = 0;
        float Width = 0.0f;
    };

    // Lays `text` out in a `width` x `height` box starting at `fontSize`; returns whether it fits.
    bool Arrange(std::string_view text, float fontSize, bool isBold, float width, float height,
                 const ITextMeasure& measure);

    // The size the text is drawn at, after best fit.
    float FontSize() const { return _fontSize; }
    const std::vector<Line>& Lines() const { return _lines; }
    // Height of the block of lines at the fitted size.
    float Height() const;
    // Width of the widest line.
    float Width() const;
    // Even the smallest size and broken words left the text wider or taller than its box.
    bool IsOverflowing() const { return _isOverflowing; }

  private:
    // Fills the lines at `size`; true when every line fits `width`.
    bool Wrap(std::string_view text, float size, bool isBold, float width, bool mayBreakWords,
              const ITextMeasure& measure);
    void AddLine(std::string_view text, uint32_t begin, uint32_t end, float size, bool isBold,
                 const ITextMeasure& measure);
    bool FitsHeight(float size, float height) const;

    std::vector<Line> _lines;
    float _fontSize = 0.0f;
    bool _isOverflowing = false;
};

}  // namespace engine
