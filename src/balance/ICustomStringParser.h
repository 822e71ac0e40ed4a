#pragma once

#include <any>
#include <string_view>
#include <typeindex>
#include <vector>

namespace zrv {

// Converts cell texts for one kind of field the built-in conversions do not know. Stateless.
class ICustomStringParser {
  public:
    virtual ~ICustomStringParser() = default;
    // Whether this parser converts values of exactly this field kind.
    [[nodiscard]] virtual bool IsOfType(std::type_index kind) const = 0;
    // Fills `value` with the converted value (of the claimed kind) and returns true, or returns false.
    [[nodiscard]] virtual bool TryParse(std::string_view text, std::any& value) const = 0;
};

// An ordered list of custom parsers; the first that claims a field's kind converts it.
using CustomParserList = std::vector<const ICustomStringParser*>;

}  // namespace zrv
