/*
 * Feeds FloatFromChars a table of texts and one very long number, and checks the error code, the
 * end pointer and the value of each reading. The reader works like std::from_chars: it takes the
 * longest prefix that forms a number, and reports through the pointer how far it got. The value is
 * compared only where the reading succeeds.
 */
#include "engine/platform/FloatChars.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>
#include <system_error>

namespace engine {
namespace {

// The same table runs against the standard library's reader (tests_engine) and against the browser's
// own (tests_web_float_chars), so both read every number of the game alike.
TEST(FloatFromChars, ReadsTheGeneralFormLikeTheStandardReader) {
    // On result_out_of_range Consumed still spans the whole number, so "3.5e38" gives 6; Value
    // then is only a filler that no check reads.
    struct Case {
        std::string Text;
        std::errc Error;
        size_t Consumed;
        float Value;
    };
    // An exponent without digits is left unread: "1e+" consumes 1 and gives 1. "0x10" stops after
    // the zero, since hex is not part of this form. Above 16777216 floats are 2 apart, so 16777219
    // lies midway between 16777218 and 16777220 and goes to the even one, 16777220.
    const Case cases[] = {
        {"1.5", std::errc(), 3, 1.5f},
        {"-0.0", std::errc(), 4, -0.0f},
        {"0", std::errc(), 1, 0.0f},
        {"0.1", std::errc(), 3, 0.1f},
        {".5", std::errc(), 2, 0.5f},
        {"5.", std::errc(), 2, 5.0f},
        {"16777217", std::errc(), 8, 16777216.0f},  // halfway: to even
        {"16777219", std::errc(), 8, 16777220.0f},
        {"3.4028235e38", std::errc(), 12, FLT_MAX},
        {"1.17549435E-38", std::errc(), 14, FLT_MIN},
        {"1e+5", std::errc(), 4, 100000.0f},
        {"2.5e-3", std::errc(), 6, 0.0025f},
        {"123456789012345678901234567890", std::errc(), 30, 1.2345679e29f},
        {"0.000000000000000000000000000000000000000000000000001e51", std::errc(), 56, 1.0f},
        {"12abc", std::errc(), 2, 12.0f},
        {"1e", std::errc(), 1, 1.0f},
        {"1e+", std::errc(), 1, 1.0f},
        {"7.25e3x", std::errc(), 6, 7250.0f},
        {"0x10", std::errc(), 1, 0.0f},
        {"3.5e38", std::errc::result_out_of_range, 6, 0.0f},
        {"-1e39", std::errc::result_out_of_range, 5, 0.0f},
        {"1e-50", std::errc::result_out_of_range, 5, 0.0f},
        {"abc", std::errc::invalid_argument, 0, 0.0f},
        {"-", std::errc::invalid_argument, 0, 0.0f},
        {"+1", std::errc::invalid_argument, 0, 0.0f},
        {".", std::errc::invalid_argument, 0, 0.0f},
        {"", std::errc::invalid_argument, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        float value = 0.0f;
        const char* first = c.Text.data();
        const std::from_chars_result result = FloatFromChars(first, first + c.Text.size(), value);
        EXPECT_EQ(result.ec, c.Error);
        EXPECT_EQ(static_cast<size_t>(result.ptr - first), c.Consumed);
        if (c.Error == std::errc()) {
            // Bits are compared because -0.0f == 0.0f holds, so a float comparison would miss a
            // lost sign in "-0.0".
            uint32_t expected = 0;
            uint32_t actual = 0;
            std::memcpy(&expected, &c.Value, sizeof expected);
            std::memcpy(&actual, &value, sizeof actual);
            EXPECT_EQ(actual, expected) << value;
        }
    }
}

// A number longer than any short buffer is still read whole.
TEST(FloatFromChars, ReadsLongNumbers) {
    // The text has 303 characters. Its last digit is far too small to move a float off 1, so the
    // end pointer is what shows that the tail was read.
    const std::string text = "1." + std::string(300, '0') + "1";
    float value = 0.0f;
    const std::from_chars_result result = FloatFromChars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(result.ec, std::errc());
    EXPECT_EQ(result.ptr, text.data() + text.size());
    EXPECT_EQ(value, 1.0f);
}

}  // namespace
}  // namespace engine
