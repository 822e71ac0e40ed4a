/*
 * Reads a float without the from_chars float overload: a scan finds where the number ends, strtof
 * converts a terminated copy of that part alone, and the outcome is reported in from_chars terms.
 * The scan also keeps strtof from reading hex: "0x10" gives 0 and ends at the x.
 */
#include "engine/platform/FloatChars.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The end of the longest prefix in the general form, or `first` when there is none.
const char* ScanGeneral(const char* first, const char* last, bool& hasNonZeroDigit) {
    const char* p = first;
    if (p != last && *p == '-') {
        ++p;
    }
    size_t digits = 0;
    hasNonZeroDigit = false;
    for (; p != last && IsDigit(*p); ++p, ++digits) {
        hasNonZeroDigit = hasNonZeroDigit || *p != '0';
    }
    if (p != last && *p == '.') {
        const char* fraction = p + 1;
        for (; fraction != last && IsDigit(*fraction); ++fraction, ++digits) {
            hasNonZeroDigit = hasNonZeroDigit || *fraction != '0';
        }
        // A point needs a digit on at least one side: "5." and ".5" are taken whole, a lone "." is
        // no number.
        if (digits > 0) {
            p = fraction;
        }
    }
    if (digits == 0) {
        return first;
    }
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* exponent = p + 1;
        if (exponent != last && (*exponent == '+' || *exponent == '-')) {
            ++exponent;
        }
        // An exponent without digits stays outside the number: "2e+" ends after the 2.
        if (exponent != last && IsDigit(*exponent)) {
            while (exponent != last && IsDigit(*exponent)) {
                ++exponent;
            }
            p = exponent;
        }
    }
    return p;
}

}  // namespace

// musl's strtof rounds correctly and ignores the locale; it needs a terminated copy of the number.
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    bool hasNonZeroDigit = false;
    const char* end = ScanGeneral(first, last, hasNonZeroDigit);
    if (end == first) {
        return {first, std::errc::invalid_argument};
    }
    const size_t length = static_cast<size_t>(end - first);
    std::array<char, 64> buffer{};
    std::string longText;
    char* text = buffer.data();
    // Up to 63 characters fit beside the terminator; longer text goes to a string, since cutting
    // it could change the value.
    if (length >= buffer.size()) {
        longText.assign(first, length);
        text = longText.data();
    } else {
        std::memcpy(text, first, length);
        text[length] = '\0';
    }
    const float parsed = std::strtof(text, nullptr);
    // Both "0.0" and the underflowing "1e-60" parse to zero; the nonzero digit tells them apart.
    // On failure, value keeps what it held.
    if (std::isinf(parsed) || (parsed == 0.0f && hasNonZeroDigit)) {
        return {end, std::errc::result_out_of_range};
    }
    value = parsed;
    return {end, std::errc()};
}

}  // namespace engine
