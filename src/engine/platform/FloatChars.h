#pragma once

#include <charconv>

namespace engine {

// Reads a float as std::from_chars does with chars_format::general: the longest prefix of [first, last)
// in the form [-]digits[.digits][e[+-]digits], correctly rounded, no locale. Out of range (to infinity,
// or to zero from digits that are not all zero) gives errc::result_out_of_range. Not every standard
// library the game builds with has the float overload yet (the browser's has not); this is the one place
// that knows.
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);

}  // namespace engine
