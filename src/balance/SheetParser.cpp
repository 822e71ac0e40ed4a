/*
 * Cuts a sheet's text into lines and cells and converts single cells into record fields. Lines and
 * cells are views into the caller's text, which must outlive them; only header names and converted
 * values are copies. Quotes have no special meaning, so a separator or line break inside quotes
 * still splits.
 */
#include "balance/SheetParser.h"

#include <algorithm>
#include <optional>

#include "balance/NumberReader.h"

namespace zrv {
namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr std::string_view NO_BREAK_SPACE = "\xC2\xA0";

std::vector<std::string> ParseTextList(std::string_view text) {
    // One separator serves the whole text and '-' wins over ',': "a-b,c" gives "a" and "b,c".
    const char separator = text.find('-') != std::string_view::npos   ? '-'
                           : text.find(',') != std::string_view::npos ? ','
                                                                      : '\0';
    // A single entry keeps its spaces, unlike the pieces of a split list.
    if (separator == '\0') {
        return {std::string(text)};
    }
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        std::string piece(text.substr(start, end == std::string_view::npos ? end : end - start));
        // Removes inner spaces too, so "red car-blue" gives "redcar" and "blue". Empty pieces
        // stay: "a--b" gives three.
        std::erase(piece, ' ');
        pieces.push_back(std::move(piece));
        if (end == std::string_view::npos) {
            return pieces;
        }
        start = end + 1;
    }
}

}  // namespace

std::vector<std::string_view> SheetParser::SplitLines(std::string_view text) {
    if (text.starts_with(BYTE_ORDER_MARK)) {
        text.remove_prefix(BYTE_ORDER_MARK.size());
    }
    std::vector<std::string_view> lines;
    size_t start = 0;
    // A final line break adds no empty line, but blank lines in between are kept: "a\n\nb\n" gives
    // "a", "" and "b".
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        // Takes "\r\n" as one break; otherwise each such pair would add an empty line.
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
    return lines;
}

void SheetParser::SplitCells(std::string_view row, std::string_view separator,
                             std::vector<std::string_view>& cells) {
    cells.clear();
    size_t start = 0;
    while (true) {
        // A longer separator is a set of characters, each of which splits: ";," cuts "a;b,c" into
        // three cells. An empty separator leaves the row as one cell.
        const size_t end =
            separator.size() == 1 ? row.find(separator.front(), start) : row.find_first_of(separator, start);
        if (end == std::string_view::npos) {
            cells.push_back(row.substr(start));
            return;
        }
        cells.push_back(row.substr(start, end - start));
        start = end + 1;
    }
}

std::string SheetParser::NormalizeHeaderCell(std::string_view cell) {
    std::string name;
    name.reserve(cell.size());
    while (!cell.empty()) {
        // Matches both bytes of the UTF-8 no-break space, so a header typed with one still equals
        // a field name with a plain space.
        if (cell.starts_with(NO_BREAK_SPACE)) {
            name.push_back(' ');
            cell.remove_prefix(NO_BREAK_SPACE.size());
        } else {
            name.push_back(cell.front());
            cell.remove_prefix(1);
        }
    }
    return name;
}

// The kind must be the field's real type, because the pointer is cast on its word alone.
void SheetParser::SetValue(std::type_index kind, void* field, void (*assign)(void*, std::any&&),
                           std::string_view cell, const CustomParserList& parsers) {
    for (const ICustomStringParser* parser : parsers) {
        if (parser->IsOfType(kind)) {
            std::any value;
            if (parser->TryParse(cell, value)) {
                assign(field, std::move(value));
            }
            break;
        }
    }
    // A number that cannot be read, empty text included, overwrites the field with zero instead of
    // keeping its old value.
    if (kind == typeid(int32_t)) {
        *static_cast<int32_t*>(field) = NumberReader::TryReadInt32(cell).value_or(0);
    } else if (kind == typeid(float)) {
        *static_cast<float*>(field) = NumberReader::TryReadFloat(cell).value_or(0.0f);
    } else if (kind == typeid(std::vector<std::string>)) {
        *static_cast<std::vector<std::string>*>(field) = ParseTextList(cell);
    } else if (kind == typeid(std::string)) {
        static_cast<std::string*>(field)->assign(cell);
    } else if (kind == typeid(std::optional<std::string>)) {
        // Even empty text makes the optional present, holding an empty string.
        static_cast<std::optional<std::string>*>(field)->emplace(cell);
    }
}

}  // namespace zrv
