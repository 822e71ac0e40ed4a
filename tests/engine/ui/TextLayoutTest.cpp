/*
 * Checks how text is fitted into a box: it wraps at spaces, the font shrinks by steps of 0.93
 * until the lines fit, and words are broken only at the smallest size. Arrange does the work and
 * keeps the result, so the lines, the font size and the block's size are read from the layout
 * afterwards. Widths come from an ITextMeasure; the one here uses simple arithmetic, so the
 * expected breaks can be worked out by hand and need no font.
 */
#include "engine/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ITextMeasure.h"

namespace {

// Every character is half the font size wide (bold: 0.6), as a monospaced font would draw it.
class FixedWidthMeasure : public engine::ITextMeasure {
  public:
    float Width(std::string_view text, float fontSize, bool isBold) const override {
        size_t characters = 0;
        for (const char c : text) {
            // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so characters are
            // counted, not bytes. "é" is c3 a9: c3 counts and a9 does not.
            characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        }
        // "Collect" has 7 characters, so it is 7 * 20 * 0.5 = 70 units wide at size 20.
        return static_cast<float>(characters) * fontSize * (isBold ? 0.6f : 0.5f);
    }
};

// A line holds byte offsets into the text, with End one past its last byte. The text passed here
// must be the one that was arranged.
std::vector<std::string> LinesOf(const engine::TextLayout& layout, std::string_view text) {
    std::vector<std::string> lines;
    for (const engine::TextLayout::Line& line : layout.Lines()) {
        lines.emplace_back(text.substr(line.Begin, line.End - line.Begin));
    }
    return lines;
}

TEST(TextLayout, WrapsAtSpacesShrinksToFitAndBreaksWordsOnlyAsALastResort) {
    struct Case {
        const char* Name;
        std::string Text;
        float FontSize;
        bool IsBold;
        float Width;
        float Height;
        std::vector<std::string> Lines;
        float FittedSize;
        bool Fits;
    };
    const FixedWidthMeasure measure;
    // "Thank you for" is 13 * 10 = 130 units wide and just fits a width of 130. "MAXIMUM" needs
    // 3.5 times the size: 60.5 units after two steps of 0.93 is too wide for 60, 56.3 after three
    // fits. "abcd" in bold needs 2.4 times the size: 20.8 after two steps, 19.3 after three. In
    // the UTF-8 case 10.5 / 3.5 gives three characters a line, which are six bytes.
    const Case cases[] = {
        {"one line that fits", "Collect", 20, false, 100, 30, {"Collect"}, 20, true},
        {"words wrap onto lines",
         "Thank you for your feedback",
         20,
         false,
         130,
         100,
         {"Thank you for", "your feedback"},
         20,
         true},
        {"an explicit break", "one\ntwo", 20, false, 100, 100, {"one", "two"}, 20, true},
        {"a closing break adds no line", "line\n", 20, false, 100, 30, {"line"}, 20, true},
        {"spaces at a break are dropped", "aaaa    bbbb", 10, false, 30, 100, {"aaaa", "bbbb"}, 10, true},
        // Two lines need 2.12 times the size: 30 units hold them from size 14.15 down.
        {"too tall: shrinks",
         "aaaa bbbb",
         20,
         false,
         40,
         30,
         {"aaaa", "bbbb"},
         20 * 0.93f * 0.93f * 0.93f * 0.93f * 0.93f,
         true},
        {"too wide: shrinks onto one line",
         "MAXIMUM",
         20,
         false,
         60,
         30,
         {"MAXIMUM"},
         20 * 0.93f * 0.93f * 0.93f,
         true},
        {"bold is wider", "abcd", 10, true, 20, 20, {"abcd"}, 10 * 0.93f * 0.93f * 0.93f, true},
        // At the smallest size (7) a character is 3.5 wide: 5 fit a 20-unit line.
        {"a word wider than any size is broken",
         "abcdefghijkl",
         20,
         false,
         20,
         100,
         {"abcde", "fghij", "kl"},
         7,
         true},
        {"nothing fits: overflowing",
         "abc def ghi",
         20,
         false,
         10,
         5,
         {"ab", "c", "de", "f", "gh", "i"},
         7,
         false},
        {"UTF-8 is broken between characters",
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
         20,
         false,
         10.5f,
         100,
         {"\xc3\xa9\xc3\xa9\xc3\xa9", "\xc3\xa9\xc3\xa9\xc3\xa9"},
         7,
         true},
        {"empty text fits anything", "", 20, false, 0, 0, {}, 20, true},
    };
    for (const Case& c : cases) {
        engine::TextLayout layout;
        const bool fits = layout.Arrange(c.Text, c.FontSize, c.IsBold, c.Width, c.Height, measure);
        EXPECT_EQ(fits, c.Fits) << c.Name;
        // The layout remembers the outcome as well, so code that did not call Arrange itself can
        // still ask for it.
        EXPECT_EQ(layout.IsOverflowing(), !c.Fits) << c.Name;
        EXPECT_EQ(LinesOf(layout, c.Text), c.Lines) << c.Name;
        // The size is compared with a tolerance because it comes from repeated multiplication in
        // float.
        EXPECT_NEAR(layout.FontSize(), c.FittedSize, 1e-3f) << c.Name;
        // Only a text that fits is held to the box. In the overflowing case six lines of size 7
        // cannot stay within a height of 5.
        if (c.Fits) {
            EXPECT_LE(layout.Width(), c.Width + 1e-3f) << c.Name;
            EXPECT_LE(layout.Height(), c.Height * 1.001f) << c.Name;
        }
    }
}

TEST(TextLayout, ReportsEachLinesWidthAndTheBlocksHeight) {
    const FixedWidthMeasure measure;
    engine::TextLayout layout;
    // At size 10 the whole text is 35 units wide, too much for 25, so it breaks at the space: "ab"
    // is 10 wide and "cdef" 20.
    ASSERT_TRUE(layout.Arrange("ab cdef", 10, false, 25, 100, measure));
    ASSERT_EQ(layout.Lines().size(), 2u);
    EXPECT_FLOAT_EQ(layout.Lines()[0].Width, 10.0f);
    EXPECT_FLOAT_EQ(layout.Lines()[1].Width, 20.0f);
    // The block is as wide as its widest line, not as the box it was given.
    EXPECT_FLOAT_EQ(layout.Width(), 20.0f);
    // The first line takes the font size once and each further line adds LINE_SPACING times the
    // size.
    EXPECT_FLOAT_EQ(layout.Height(), 10.0f * (1.0f + engine::TextLayout::LINE_SPACING));
    // Laid out again, the same buffer holds the new lines.
    ASSERT_TRUE(layout.Arrange("x", 10, false, 25, 100, measure));
    // The two lines of the earlier text must not be left over.
    EXPECT_EQ(layout.Lines().size(), 1u);
}

}  // namespace
