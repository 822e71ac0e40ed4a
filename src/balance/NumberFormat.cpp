/*
 * Copies the separators out of the C locale, since a later localeconv or setlocale call may
 * overwrite them.
 */
#include "balance/NumberFormat.h"

#include <clocale>

namespace zrv {

NumberFormat NumberFormat::Current() {
    NumberFormat format;
    if (const std::lconv* conv = std::localeconv(); conv != nullptr) {
        if (conv->decimal_point != nullptr && *conv->decimal_point != '\0') {
            format.DecimalSeparator = conv->decimal_point;
        }
        // An empty group separator is kept; it means none.
        if (conv->thousands_sep != nullptr) {
            format.GroupSeparator = conv->thousands_sep;
        }
    }
    return format;
}

}  // namespace zrv
