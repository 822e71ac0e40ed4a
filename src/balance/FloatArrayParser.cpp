/*
 * Splits a cell at its commas into floats, with one list entry per piece, so later values keep
 * their positions when a piece is unreadable.
 */
#include "balance/FloatArrayParser.h"

#include <vector>

#include "balance/NumberReader.h"

namespace zrv {

bool FloatArrayParser::IsOfType(std::type_index kind) const {
    return kind == typeid(std::vector<float>);
}

bool FloatArrayParser::TryParse(std::string_view text, std::any& value) const {
    std::vector<float> list;
    // The loop adds at least one entry, so an empty cell must bypass it to give an empty list.
    if (!text.empty()) {
        // Fetched once, so the pieces of a cell share one format.
        const NumberFormat format = NumberFormat::Current();
        size_t start = 0;
        while (true) {
            const size_t comma = text.find(',', start);
            const std::string_view piece =
                text.substr(start, comma == std::string_view::npos ? comma : comma - start);
            list.push_back(NumberReader::TryReadFloat(piece, format).value_or(0.0f));
            if (comma == std::string_view::npos) {
                break;
            }
            start = comma + 1;
        }
    }
    value = std::move(list);
    return true;
}

}  // namespace zrv
