/*
 * Checks how the text of a sheet cell becomes a number, using tables that pair a text with its
 * expected value, where nullopt means the cell is refused. The integer readers differ in range:
 * one stops at 32 bits, the other yields Money of any length. The float reader follows a
 * NumberFormat, either that of the process or one passed in. Spaces around a number are accepted,
 * but text left over after it makes the whole cell invalid.
 */
#include "balance/NumberReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace zrv {
namespace {

TEST(NumberReader, Int32Cells) {
    struct Case {
        std::string Text;
        std::optional<int32_t> Expected;
    };
    // The limits are exact: 2147483647 is read and 2147483648 is refused, not wrapped or clamped.
    // The last row passes its length because a plain literal would end at the zero byte and read
    // as a valid 1.
    const Case cases[] = {
        {"12", 12},
        {" 12 ", 12},
        {"\t-7\r\n", -7},
        {"+5", 5},
        {"-0", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999", std::nullopt},
        {"99999999999999999999999999", std::nullopt},
        {"12.0", std::nullopt},
        {"1,000", std::nullopt},
        {"1e3", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"1 2", std::nullopt},
        {"0x10", std::nullopt},
        {std::string("1\0", 2), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberReader::TryReadInt32(c.Text), c.Expected) << "'" << c.Text << "'";
    }
}

TEST(NumberReader, IntegerCellsHaveNoRangeLimit) {
    struct Case {
        std::string Text;
        std::optional<std::string> Expected;
    };
    // Expected values are text because the first has 30 digits and fits no built-in integer.
    // ToString gives the plain form, without a plus sign or leading zeros.
    const Case cases[] = {
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {" -99999999999 ", "-99999999999"},
        {"+42", "42"},
        {"0005", "5"},
        {"1.5", std::nullopt},
        {"1,000", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"12a", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Money> value = NumberReader::TryReadInteger(c.Text);
        // Has to stop the test on a mismatch, since c.Expected is dereferenced below whenever a
        // value was read.
        ASSERT_EQ(value.has_value(), c.Expected.has_value()) << "'" << c.Text << "'";
        if (value) {
            EXPECT_EQ(value->ToString(), *c.Expected);
        }
    }
}

TEST(NumberReader, FloatCellsInTheProcessFormat) {
    // Tests run in the "C" locale: '.' decimal separator, no group separator.
    struct Case {
        std::string Text;
        std::optional<float> Expected;
    };
    // 16777217 is 2^24 + 1, which a float cannot hold, so it rounds to 16777216. Too small and too
    // large are treated differently: 1e-60 becomes 0, while 1e39 is refused. NaN, Infinity and
    // hexadecimal floats are refused too, although the C library functions would read them.
    const Case cases[] = {
        {"7.5", 7.5f},
        {" 7.5 ", 7.5f},
        {"-0.25", -0.25f},
        {"+3", 3.0f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"1e3", 1000.0f},
        {"1E-2", 0.01f},
        {"2.5e+1", 25.0f},
        {"0.1", 0.1f},
        {"16777217", 16777216.0f},
        {"3.4028235e38", 3.4028235e38f},
        {"1e-60", 0.0f},
        {"1e39", std::nullopt},
        {"1e", std::nullopt},
        {"e5", std::nullopt},
        {".", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1,5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"NaN", std::nullopt},
        {"Infinity", std::nullopt},
        {"0x1p3", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberReader::TryReadFloat(c.Text), c.Expected) << "'" << c.Text << "'";
    }
}

TEST(NumberReader, FloatCellsFollowTheGivenFormat) {
    // The first member is the decimal separator, the second the group separator.
    const NumberFormat english{".", ","};
    const NumberFormat german{",", "."};
    const NumberFormat french{",", "\xE2\x80\xAF"};  // narrow no-break space
    struct Case {
        const NumberFormat* Format;
        std::string Text;
        std::optional<float> Expected;
    };
    // Group separators are dropped wherever they stand before the decimal separator, without
    // counting digits: "1,0,0" is 100, and the German reading of "7.25" is 725. After the decimal
    // separator they are refused, as in "1.5,0". The French literal is split because the zeros
    // would otherwise be taken as part of the hex escape.
    const Case cases[] = {
        {&english, "1,000.5", 1000.5f},
        {&english, "1,0,0", 100.0f},
        {&english, "1.000,5", std::nullopt},
        {&english, "1.5,0", std::nullopt},
        {&german, "1.000,5", 1000.5f},
        {&german, "7,25", 7.25f},
        {&german, "7.25", 725.0f},
        {&german, "2,5e2", 250.0f},
        {&french,
         "1\xE2\x80\xAF"
         "000,5",
         1000.5f},
        {&french, "1 000,5", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberReader::TryReadFloat(c.Text, *c.Format), c.Expected) << "'" << c.Text << "'";
    }
}

TEST(NumberReader, LongDigitRunsStayCorrectlyRounded) {
    // The digit 1 stands at decimal place 401, far below the smallest float, so the result is 0
    // and not a refusal.
    const std::string tiny = "0." + std::string(400, '0') + "1";
    EXPECT_EQ(NumberReader::TryReadFloat(tiny), 0.0f);
    // About 10^400, beyond the float limit of roughly 3.4e38.
    const std::string huge(400, '9');
    EXPECT_EQ(NumberReader::TryReadFloat(huge), std::nullopt);
    // 200 threes differ from one third by far less than the spacing of floats there, so both must
    // round to the same float.
    const std::string third = "0." + std::string(200, '3');
    EXPECT_EQ(NumberReader::TryReadFloat(third), 1.0f / 3.0f);
}

}  // namespace
}  // namespace zrv
