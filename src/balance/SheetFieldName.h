#pragma once

#include <string_view>

namespace zrv {

// Field names of sheets compare ignoring letter case, the same way on every machine (ASCII folding).
namespace SheetFieldName {

// ASCII lower case.
constexpr char Fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

[[nodiscard]] inline bool Equals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (Fold(a[i]) != Fold(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace SheetFieldName

}  // namespace zrv
