#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "balance/ICustomStringParser.h"

namespace app::sheets {

// Tells whether the game reads a cell the way its author meant. The parser itself stays silent (a cell
// it cannot read stores 0 or keeps the old value); this says so instead. Kinds and parser order are the
// parser's own.
class CellCheck {
  public:
    // What is wrong with `cell` for a field of `kind`, or none when the game reads it cleanly.
    static std::optional<std::string> Problem(std::type_index kind, std::string_view cell,
                                              const zrv::CustomParserList& parsers);
    // How a field of `kind` is written in a sheet: "whole number", "number", "text", ...
    static std::string_view KindName(std::type_index kind);
    // Whether a field of `kind` is ever set from a sheet.
    [[nodiscard]] static bool IsReadable(std::type_index kind, const zrv::CustomParserList& parsers);
    // `text` in single quotes for a message: control bytes escaped, cut after 40 characters.
    static std::string Quote(std::string_view text);
};

}  // namespace app::sheets
