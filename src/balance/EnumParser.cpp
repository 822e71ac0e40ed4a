/*
 * Reads an enumeration cell either as one integer or as a comma-separated list of member names.
 * The first character after trimming decides, so a cell starting with a digit or sign is not
 * looked up by name.
 */
#include "balance/EnumParser.h"

#include "balance/NumberReader.h"
#include "balance/SheetFieldName.h"

namespace zrv {

std::optional<int32_t> TryReadEnumValue(std::string_view text,
                                        const std::vector<std::pair<std::string, int32_t>>& members) {
    text = NumberReader::TrimWhiteSpace(text);
    if (text.empty()) {
        return std::nullopt;
    }
    const char first = text.front();
    if ((first >= '0' && first <= '9') || first == '+' || first == '-') {
        return NumberReader::TryReadInt32(text);
    }
    int32_t combined = 0;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string_view name = NumberReader::TrimWhiteSpace(
            text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        bool isFound = false;
        for (const auto& [memberName, memberValue] : members) {
            if (SheetFieldName::Equals(memberName, name)) {
                // Members valued 1 and 4 named in one cell give 1 | 4 = 5.
                combined |= memberValue;
                isFound = true;
                break;
            }
        }
        // One unknown name rejects the whole cell, even after others have matched.
        if (!isFound) {
            return std::nullopt;
        }
        if (comma == std::string_view::npos) {
            return combined;
        }
        start = comma + 1;
    }
}

}  // namespace zrv
