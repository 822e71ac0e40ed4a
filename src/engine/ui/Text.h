#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

// One stretch of a label drawn in one colour.
struct TextRun {
    std::string Text;
    engine::Color Color;

    bool operator==(const TextRun&) const = default;
};

// A text label. Its text may carry rich-text colour tags: <color=#RRGGBB>, <color=#RRGGBBAA> or a named
// colour (white, black, red, green, blue, yellow, orange, grey), bare or quoted, closed by </color>; tags
// nest. Anything else, including a malformed tag, is shown as written. The text is split into runs when it is
// set, not when it is drawn. The front end wraps and shrinks it to fit its rect (see TextLayout).
class Text : public Component {
  public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string text);
    // The text without its colour tags.
    const std::string& PlainText() const { return _plain; }
    // Runs in reading order; a run without a tag has the label's colour.
    const std::vector<TextRun>& Runs() const { return _runs; }

    const engine::Color& Color() const { return _color; }
    void SetColor(const engine::Color& color);
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size > 0.0f ? size : _fontSize; }
    TextAlignment Alignment() const { return _alignment; }
    void SetAlignment(TextAlignment alignment) { _alignment = alignment; }
    // Drawn in the bold weight of the font (titles, buttons, figures).
    bool IsBold() const { return _isBold; }
    void SetBold(bool isBold) { _isBold = isBold; }

    // Splits `text` into runs with `baseColor` where no tag applies.
    static std::vector<TextRun> ParseRichText(std::string_view text, const engine::Color& baseColor);
    // "#RRGGBB", "#RRGGBBAA" or a named colour, bare or in matching quotes; false when it is neither.
    [[nodiscard]] static bool TryParseColor(std::string_view text, engine::Color& color);

  private:
    void Reparse();

    std::string _text;
    std::string _plain;
    std::vector<TextRun> _runs;
    engine::Color _color = engine::Color::White();
    float _fontSize = 36.0f;
    TextAlignment _alignment = TextAlignment::Center;
    bool _isBold = false;
};

}  // namespace engine
