#pragma once

#include <string_view>

namespace engine {

// How wide a stretch of text is drawn: the front end's font answers. Widths are in the same units as the
// font size.
class ITextMeasure {
  public:
    virtual ~ITextMeasure() = default;
    // The advance width of `text` (UTF-8) at `fontSize` in the regular or the bold weight.
    virtual float Width(std::string_view text, float fontSize, bool isBold) const = 0;
};

}  // namespace engine
