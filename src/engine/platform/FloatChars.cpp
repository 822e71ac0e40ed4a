/*
 * Forwards to the standard library's own float overload of from_chars.
 */
#include "engine/platform/FloatChars.h"

namespace engine {

std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value, std::chars_format::general);
}

}  // namespace engine
