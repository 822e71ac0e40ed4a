/*
 * Fits a label into its box by trial: it wraps the text at one font size, checks the height, and
 * tries again smaller until the lines fit or the smallest size is reached. Wrapping rewrites the
 * line list on each attempt, so the lines and font size left behind belong to the last one. Lines
 * are byte offsets into the text given to Arrange, and no copy of it is held, so a caller needs
 * that same text to draw them.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

#include "engine/ui/ITextMeasure.h"

namespace engine {
namespace {

// The byte after the UTF-8 character that starts at `i`.
uint32_t NextCharacter(std::string_view text, uint32_t i) {
    // Continuation bytes have the form 10xxxxxx, so "é" (C3 A9) is passed in one go and a word is
    // not cut inside a character.
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
        ++i;
    }
    return i;
}

uint32_t SkipSpaces(std::string_view text, uint32_t i, uint32_t end) {
    while (i < end && text[i] == ' ') {
        ++i;
    }
    return i;
}

uint32_t TrimEnd(std::string_view text, uint32_t begin, uint32_t end) {
    while (end > begin && text[end - 1] == ' ') {
        --end;
    }
    return end;
}

}  // namespace

bool TextLayout::Arrange(std::string_view text, float fontSize, bool isBold, float width, float height,
                         const ITextMeasure& measure) {
    _lines.clear();
    _fontSize = fontSize;
    _isOverflowing = false;
    // A closing line break adds no empty line.
    while (!text.empty() && text.back() == '\n') {
        text.remove_suffix(1);
    }
    if (text.empty()) {
        return true;
    }
    // For size 36 the limit is 12.6: the steps run 36, 33.48, 31.14 and so on to about 13.03, and
    // the pass after the loop tries 12.6 itself.
    const float smallest = fontSize * MIN_FIT_SCALE;
    for (float size = fontSize; size >= smallest; size *= FIT_STEP) {
        if (Wrap(text, size, isBold, width, false, measure) && FitsHeight(size, height)) {
            _fontSize = size;
            return true;
        }
    }
    _fontSize = smallest;
    const bool fitsWidth = Wrap(text, smallest, isBold, width, true, measure);
    _isOverflowing = !fitsWidth || !FitsHeight(smallest, height);
    return !_isOverflowing;
}

float TextLayout::Height() const {
    if (_lines.empty()) {
        return 0.0f;
    }
    return _fontSize * (1.0f + static_cast<float>(_lines.size() - 1) * LINE_SPACING);
}

float TextLayout::Width() const {
    float widest = 0.0f;
    for (const Line& line : _lines) {
        widest = std::max(widest, line.Width);
    }
    return widest;
}

// Needs at least one line, since size() - 1 is unsigned and would wrap at zero; Wrap leaves one or
// more. Three lines at size 20 need 20 * (1 + 2 * 1.12) = 64.8.
bool TextLayout::FitsHeight(float size, float height) const {
    const float needed = size * (1.0f + static_cast<float>(_lines.size() - 1) * LINE_SPACING);
    // A hair of slack for rounding in the measure.
    return needed <= height * 1.001f;
}

void TextLayout::AddLine(std::string_view text, uint32_t begin, uint32_t end, float size, bool isBold,
                         const ITextMeasure& measure) {
    end = TrimEnd(text, begin, end);
    _lines.push_back({begin, end, measure.Width(text.substr(begin, end - begin), size, isBold)});
}

bool TextLayout::Wrap(std::string_view text, float size, bool isBold, float width, bool mayBreakWords,
                      const ITextMeasure& measure) {
    _lines.clear();
    bool fits = true;
    const auto length = static_cast<uint32_t>(text.size());
    uint32_t paragraph = 0;
    while (paragraph <= length) {
        uint32_t paragraphEnd = paragraph;
        while (paragraphEnd < length && text[paragraphEnd] != '\n') {
            ++paragraphEnd;
        }
        uint32_t lineBegin = paragraph;
        uint32_t lineEnd = paragraph;  // end of the last word that fits on the line
        uint32_t i = paragraph;
        while (i < paragraphEnd) {
            uint32_t wordEnd = i;
            while (wordEnd < paragraphEnd && text[wordEnd] != ' ') {
                ++wordEnd;
            }
            const float candidate = measure.Width(text.substr(lineBegin, wordEnd - lineBegin), size, isBold);
            if (candidate <= width) {
                lineEnd = wordEnd;
            } else if (lineEnd > lineBegin) {
                // The word goes to a new line.
                AddLine(text, lineBegin, lineEnd, size, isBold, measure);
                // i stays on the word that did not fit, so the next turn measures it again from
                // the new line's start.
                lineBegin = SkipSpaces(text, lineEnd, paragraphEnd);
                lineEnd = lineBegin;
                continue;
            } else if (!mayBreakWords) {
                // A single word wider than the line: a smaller size may fit it.
                lineEnd = wordEnd;
                fits = false;
            } else {
                // Break the word where it reaches the edge (at least one character a line).
                const uint32_t wordBegin = SkipSpaces(text, lineBegin, wordEnd);
                // Taking one character unmeasured ensures progress even in a box narrower than a
                // letter.
                uint32_t cut = NextCharacter(text, wordBegin);
                while (cut < wordEnd) {
                    const uint32_t next = NextCharacter(text, cut);
                    if (measure.Width(text.substr(lineBegin, next - lineBegin), size, isBold) > width) {
                        break;
                    }
                    cut = next;
                }
                if (measure.Width(text.substr(lineBegin, cut - lineBegin), size, isBold) > width) {
                    fits = false;
                }
                AddLine(text, lineBegin, cut, size, isBold, measure);
                // With one unit per character and a width of 4, "abcdefghij" gives "abcd" and
                // "efgh"; the rest, "ij", fits and may share its line with the next word.
                lineBegin = cut;
                lineEnd = cut;
                continue;
            }
            i = SkipSpaces(text, wordEnd, paragraphEnd);
        }
        // An empty paragraph still adds its line, so "a\n\nb" takes three.
        AddLine(text, lineBegin, lineEnd, size, isBold, measure);
        paragraph = paragraphEnd + 1;
    }
    return fits;
}

}  // namespace engine
