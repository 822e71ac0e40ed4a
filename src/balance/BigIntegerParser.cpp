/*
 * Turns a table cell into a Money value; a text the integer reader rejects leaves the caller's
 * value as it was.
 */
#include "balance/BigIntegerParser.h"

#include "balance/NumberReader.h"
#include "common/Money.h"

namespace zrv {

bool BigIntegerParser::IsOfType(std::type_index kind) const {
    return kind == typeid(Money);
}

bool BigIntegerParser::TryParse(std::string_view text, std::any& value) const {
    std::optional<Money> amount = NumberReader::TryReadInteger(text);
    if (!amount) {
        return false;
    }
    value = std::move(*amount);
    return true;
}

}  // namespace zrv
