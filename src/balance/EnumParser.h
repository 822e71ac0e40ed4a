#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "balance/ICustomStringParser.h"

namespace zrv {

// Reads an enumeration cell given the members' names and values: a text starting with a digit or a sign
// is the member's integer value (any 32-bit value, named or not); otherwise one or more member names
// separated by ',' (letter case ignored, white space around each ignored), combined by bitwise or. None
// for an empty text or an unknown name.
std::optional<int32_t> TryReadEnumValue(std::string_view text,
                                        const std::vector<std::pair<std::string, int32_t>>& members);

// Enumeration cells of exactly the enumeration E.
template <typename E>
class EnumParser final : public ICustomStringParser {
    static_assert(std::is_enum_v<E> && sizeof(E) == sizeof(int32_t), "a 32-bit enumeration");

  public:
    // `members` lists every member; ToString(member) gives its name.
    explicit EnumParser(std::initializer_list<E> members) {
        for (E member : members) {
            _members.emplace_back(ToString(member), static_cast<int32_t>(member));
        }
    }

    [[nodiscard]] bool IsOfType(std::type_index kind) const override { return kind == typeid(E); }

    [[nodiscard]] bool TryParse(std::string_view text, std::any& value) const override {
        const std::optional<int32_t> number = TryReadEnumValue(text, _members);
        if (!number) {
            return false;
        }
        value = static_cast<E>(*number);
        return true;
    }

  private:
    std::vector<std::pair<std::string, int32_t>> _members;
};

}  // namespace zrv
