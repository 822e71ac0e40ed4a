/*
 * Fixes the behaviour of Money, a whole-number amount that goes far beyond 64 bits, and of the
 * short form in which amounts are displayed. The tests cover conversion from floating point,
 * strict text parsing, arithmetic and the suffixes for large values. Amounts too large for an
 * integer literal are built from text, so many cases also depend on TryParse.
 */
#include "common/Money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "common/NumericsExtensions.h"

namespace zrv {
namespace {

// Writes a 1 followed by the given number of zeros and parses it, since 10^90 fits no built-in
// integer. The exponent must not be negative: the cast would turn it into an enormous length.
Money Pow10(int exponent) {
    return *Money::TryParse("1" + std::string(static_cast<size_t>(exponent), '0'));
}

TEST(NumericsExtensions, ShortFormTable) {
    struct Case {
        Money Amount;
        const char* Display;
    };
    // The number of three-digit groups selects the suffix. One decimal is kept, cut off rather
    // than rounded, and dropped when it is zero: 1999 shows "1,9 K" and 1099 shows "1 K". 10^90
    // has 91 digits, hence 31 groups and the suffix "zz".
    const Case cases[] = {
        {Money(0), "0"},
        {Money(999), "999"},
        {Money(1000), "1 K"},
        {Money(1099), "1 K"},
        {Money(1100), "1,1 K"},
        {Money(1500), "1,5 K"},
        {Money(1999), "1,9 K"},
        {Money(12345), "12,3 K"},
        {Money(100000), "100 K"},
        {Money(123456), "123,4 K"},
        {Money(999999), "999,9 K"},
        {Money(1000000), "1 M"},
        {Money(2500000), "2,5 M"},
        {Money(123456789), "123,4 M"},
        {Money(1000000000), "1 B"},
        {Money(1000000000000LL), "1 T"},
        {Money(999999999999999LL), "999,9 T"},
        {Pow10(15), "1 aa"},
        {*Money::TryParse("1500000000000000000"), "1,5 bb"},
        {Pow10(90), "1 zz"},
        {Pow10(93), "1 AAA"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumericsExtensions::ToUIString(c.Amount), c.Display) << c.Amount.ToString();
    }
}

TEST(NumericsExtensions, FloatsTruncateBeforeFormatting) {
    EXPECT_EQ(NumericsExtensions::ToUIString(999.9f), "999");
    EXPECT_EQ(NumericsExtensions::ToUIString(1234.9f), "1,2 K");
    EXPECT_EQ(NumericsExtensions::ToUIString(123456789.0f), "123,4 M");
}

// The argument counts three-digit groups. From 6 to 31 the suffix is a doubled lowercase letter,
// and from 32 to 57 a tripled capital. The letter is not wrapped after that: 58 gives "[", the
// character after "Z" in ASCII.
TEST(NumericsExtensions, Modifiers) {
    EXPECT_EQ(NumericsExtensions::GetStringModifier(1), "");
    EXPECT_EQ(NumericsExtensions::GetStringModifier(5), "T");
    EXPECT_EQ(NumericsExtensions::GetStringModifier(6), "aa");
    EXPECT_EQ(NumericsExtensions::GetStringModifier(7), "bb");
    EXPECT_EQ(NumericsExtensions::GetStringModifier(31), "zz");
    EXPECT_EQ(NumericsExtensions::GetStringModifier(32), "AAA");
    EXPECT_EQ(NumericsExtensions::GetStringModifier(57), "ZZZ");
    EXPECT_EQ(NumericsExtensions::GetStringModifier(58), "[[[");
    EXPECT_EQ(NumericsExtensions::DuplicateSymbol('x', 0), "");
    EXPECT_EQ(NumericsExtensions::DuplicateSymbol('x', 3), "xxx");
}

TEST(Money, ConversionsTruncateTowardZero) {
    EXPECT_EQ(Money::FromFloat(2.9f), Money(2));
    EXPECT_EQ(Money::FromFloat(-2.9f), Money(-2));
    EXPECT_EQ(Money::FromFloat(1234.99f), Money(1234));
    // Floats of this size are 8 apart, so the literal is already 123456792 before the conversion,
    // which then keeps it exactly.
    EXPECT_EQ(Money::FromFloat(123456789.0f).ToString(), "123456792");
    EXPECT_EQ(Money::FromDouble(-0.5), Money(0));
    EXPECT_EQ(Money::FromFloat(3.0e20f).ToString(), "300000006012263202816");
}

// The same bad input is reported in two ways: FromFloat throws, while TryFromDouble returns an
// empty optional.
TEST(Money, NonFiniteNumbersAreErrors) {
    EXPECT_THROW(Money::FromFloat(std::numeric_limits<float>::infinity()), std::domain_error);
    EXPECT_THROW(Money::FromFloat(std::nanf("")), std::domain_error);
    EXPECT_FALSE(Money::TryFromDouble(-std::numeric_limits<double>::infinity()).has_value());
}

TEST(Money, TextForms) {
    EXPECT_EQ(Money::TryParse("000123")->ToString(), "123");
    EXPECT_EQ(Money::TryParse("-42")->ToString(), "-42");
    EXPECT_EQ(Money::TryParse("123456789012345678901234567890")->ToString(),
              "123456789012345678901234567890");
    EXPECT_EQ(Money().ToString(), "0");
    EXPECT_EQ(Money::TryParse("-0")->ToString(), "0");
    // Only an optional minus followed by digits is accepted, so a plus sign, surrounding spaces
    // and exponents are all refused.
    for (const char* bad : {"", "-", "+5", " 5", "5 ", "1e5", "12a", "0x10", "--1", "1-"}) {
        EXPECT_FALSE(Money::TryParse(bad).has_value()) << bad;
    }
}

TEST(Money, ArithmeticAndComparison) {
    // Twenty nines are already above the 64-bit range, and adding 1 carries through every digit.
    const Money big = *Money::TryParse("99999999999999999999");
    EXPECT_EQ((big + Money(1)).ToString(), "100000000000000000000");
    EXPECT_EQ((big * Money(2)).ToString(), "199999999999999999998");
    EXPECT_EQ((Money(5) - Money(7)).ToString(), "-2");
    EXPECT_TRUE(big > Money(0));
    EXPECT_TRUE(Money(3) >= Money(3));
    EXPECT_FALSE(Money(2) > Money(3));
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold; it lies halfway between
    // two floats and rounds to the even one.
    EXPECT_EQ(Money(16777217).ToFloat(), 16777216.0f);
    EXPECT_EQ(Pow10(30).ToFloat(), 1e30f);
}

}  // namespace
}  // namespace zrv
