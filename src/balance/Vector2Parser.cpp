/*
 * Converts an "x,y" cell into an engine::Vector2 handed back through std::any, for fields of
 * exactly that type.
 */
#include "balance/Vector2Parser.h"

#include "balance/NumberReader.h"
#include "engine/math/Vector2.h"

namespace zrv {

bool Vector2Parser::IsOfType(std::type_index kind) const {
    return kind == typeid(engine::Vector2);
}

bool Vector2Parser::TryParse(std::string_view text, std::any& value) const {
    const size_t comma = text.find(',');
    if (text.empty() || comma == std::string_view::npos) {
        return false;
    }
    // For "1,2,3" the commas are at 1 and 3, so y is the one character from 2, "2". Without a
    // second comma y runs to the end.
    const size_t next = text.find(',', comma + 1);
    const std::string_view x = text.substr(0, comma);
    const std::string_view y =
        text.substr(comma + 1, next == std::string_view::npos ? next : next - comma - 1);
    const NumberFormat format = NumberFormat::Current();
    value = engine::Vector2(NumberReader::TryReadFloat(x, format).value_or(0.0f),
                            NumberReader::TryReadFloat(y, format).value_or(0.0f));
    return true;
}

}  // namespace zrv
