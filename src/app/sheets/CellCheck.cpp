/*
 * Checks sheet cells against the type of the field they fill and words the outcome for a person.
 * Problem looks for a custom parser that claims the type, then falls back to the built-in whole
 * number and number checks; the messages are put together from Quote and KindName. The class holds
 * no state, so the outcome depends on the cell, the type and the parser list passed in. A missing
 * result means no complaint, which is also what a type that no sheet can set gets; IsReadable
 * tells those apart.
 */
#include "app/sheets/CellCheck.h"

#include <any>
#include <cstdint>
#include <vector>

#include <fmt/format.h>

#include "balance/NumberReader.h"
#include "common/BoosterType.h"
#include "common/Money.h"
#include "common/VehicleType.h"
#include "engine/math/Vector2.h"

namespace app::sheets {
namespace {

constexpr size_t QUOTE_LIMIT = 40;

// The first parser that claims the type wins, so the order of the list matters.
const zrv::ICustomStringParser* ClaimingParser(std::type_index kind, const zrv::CustomParserList& parsers) {
    for (const zrv::ICustomStringParser* parser : parsers) {
        if (parser->IsOfType(kind)) {
            return parser;
        }
    }
    return nullptr;
}

// A value the enumeration parser accepted but that names no member (the parser takes any integer).
template <typename E>
bool NamesAMember(const std::any& value) {
    // The pointer form of any_cast gives null for a value of another type instead of throwing.
    const E* member = std::any_cast<E>(&value);
    // The first test catches Undefined itself, the second an integer outside the members, for
    // which ToString has no name of its own.
    return member != nullptr && *member != E::Undefined && std::string_view(ToString(*member)) != "Undefined";
}

std::optional<std::string> FloatListProblem(std::string_view cell) {
    if (cell.empty()) {
        return std::nullopt;
    }
    size_t start = 0;
    // Pieces are counted from 1 for the message, and the first bad one ends the search: "1,x,3"
    // reports piece 2 'x'. A trailing comma leaves an empty last piece, which is checked like the
    // others.
    for (int piece = 1;; ++piece) {
        const size_t end = cell.find(',', start);
        const std::string_view text = cell.substr(start, end == std::string_view::npos ? end : end - start);
        if (!zrv::NumberReader::TryReadFloat(text)) {
            return fmt::format("piece {} {} of {} is not a number; the game reads 0 there", piece,
                               CellCheck::Quote(text), CellCheck::Quote(cell));
        }
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        start = end + 1;
    }
}

}  // namespace

std::string CellCheck::Quote(std::string_view text) {
    std::string quoted = "'";
    size_t shown = 0;
    for (char c : text) {
        // The limit counts bytes of the input, not of the escaped output. A text of 40 bytes is
        // shown whole; one of 41 gets its first 40 and "...' (41 bytes)".
        if (shown == QUOTE_LIMIT) {
            quoted += fmt::format("...' ({} bytes)", text.size());
            return quoted;
        }
        // Where char is signed, bytes from 0x80 up are negative and would pass for control bytes
        // without the cast.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t') {
            quoted += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            quoted += fmt::format("\\x{:02X}", byte);
        } else {
            quoted.push_back(c);
        }
        ++shown;
    }
    return quoted + "'";
}

std::string_view CellCheck::KindName(std::type_index kind) {
    if (kind == typeid(int32_t)) {
        return "whole number";
    }
    if (kind == typeid(float)) {
        return "number";
    }
    if (kind == typeid(std::string) || kind == typeid(std::optional<std::string>)) {
        return "text";
    }
    if (kind == typeid(std::vector<std::string>)) {
        return "list of texts";
    }
    if (kind == typeid(std::vector<float>)) {
        return "list of numbers";
    }
    if (kind == typeid(engine::Vector2)) {
        return "pair of numbers 'x,y'";
    }
    if (kind == typeid(zrv::Money)) {
        return "whole number of any size";
    }
    if (kind == typeid(zrv::BoosterType)) {
        return "BoosterType name";
    }
    if (kind == typeid(zrv::VehicleType)) {
        return "VehicleType name";
    }
    return "value the sheet cannot set";
}

bool CellCheck::IsReadable(std::type_index kind, const zrv::CustomParserList& parsers) {
    // Types outside this built-in list, such as Money or a list of numbers, are readable only if a
    // parser claims them.
    return ClaimingParser(kind, parsers) != nullptr || kind == typeid(int32_t) || kind == typeid(float) ||
           kind == typeid(std::string) || kind == typeid(std::optional<std::string>) ||
           kind == typeid(std::vector<std::string>);
}

std::optional<std::string> CellCheck::Problem(std::type_index kind, std::string_view cell,
                                              const zrv::CustomParserList& parsers) {
    if (const zrv::ICustomStringParser* parser = ClaimingParser(kind, parsers)) {
        // Checked piece by piece here instead of through the parser, so that the message can name
        // the piece that is wrong.
        if (kind == typeid(std::vector<float>)) {
            return FloatListProblem(cell);
        }
        std::any value;
        if (!parser->TryParse(cell, value)) {
            return fmt::format("{} is not a {}; the game keeps the previous value", Quote(cell),
                               KindName(kind));
        }
        // Parsing succeeded, but for the two enumerations that is not enough: a number that
        // matches no member gets this far.
        if ((kind == typeid(zrv::BoosterType) && !NamesAMember<zrv::BoosterType>(value)) ||
            (kind == typeid(zrv::VehicleType) && !NamesAMember<zrv::VehicleType>(value))) {
            return fmt::format("{} is no {} member; the record's id becomes \"Undefined\"", Quote(cell),
                               kind == typeid(zrv::BoosterType) ? "BoosterType" : "VehicleType");
        }
        return std::nullopt;
    }
    if (kind == typeid(int32_t) && !zrv::NumberReader::TryReadInt32(cell)) {
        return fmt::format("{} is not a whole number in the 32-bit range; the game stores 0", Quote(cell));
    }
    if (kind == typeid(float) && !zrv::NumberReader::TryReadFloat(cell)) {
        return fmt::format("{} is not a number; the game stores 0", Quote(cell));
    }
    // Texts and lists of texts end here, as any cell will do for them.
    return std::nullopt;
}

}  // namespace app::sheets
