#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "balance/NumberFormat.h"
#include "common/Money.h"

namespace zrv {

// Reads the numbers of sheet cells. Every reader accepts leading and trailing white space (tab, line
// feed, vertical tab, form feed, carriage return, space) and one leading sign.
namespace NumberReader {

// Decimal digits only; none outside the 32-bit signed range.
std::optional<int32_t> TryReadInt32(std::string_view text);
// Decimal digits only, any size.
std::optional<Money> TryReadInteger(std::string_view text);
// Digits with group separators anywhere in the integer part (ignored), an optional decimal separator
// and fraction, an optional exponent (e or E, sign, digits); rounded to the nearest float. None for a
// value too large for a float, so no sheet cell turns into an infinity.
std::optional<float> TryReadFloat(std::string_view text, const NumberFormat& format);
// The same with the process's current number format.
std::optional<float> TryReadFloat(std::string_view text);

[[nodiscard]] inline bool IsWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
std::string_view TrimWhiteSpace(std::string_view text);

}  // namespace NumberReader

}  // namespace zrv
