#pragma once

#include <string>

namespace zrv {

// The symbols a sheet's numbers are written with. Signs are always '+' and '-'.
struct NumberFormat {
    std::string DecimalSeparator = ".";
    // Empty: numbers carry no group separators.
    std::string GroupSeparator;

    // The process's current number format (its LC_NUMERIC locale; "C" unless the front end changed it).
    static NumberFormat Current();
};

}  // namespace zrv
