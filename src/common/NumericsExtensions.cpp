/*
 * Shortens an amount by cutting its decimal text rather than dividing, so digits are dropped and
 * never rounded: 1999 becomes "1,9 K". The text length gives both the number of leading digits and
 * the group count that GetStringModifier turns into a suffix.
 */
#include "common/NumericsExtensions.h"

#include <cmath>

namespace zrv {

std::string NumericsExtensions::ToUIString(const Money& value) {
    std::string s = value.ToString();
    const int length = static_cast<int>(s.size());
    if (length < 4) {
        return s;
    }
    // For "12345" the length 5 gives 2 groups and a head of 2 digits, so the result is "12,3 K";
    // "123456" has a head of 3 and gives "123,4 K".
    const int numberOfThousands = static_cast<int>(std::ceil(static_cast<float>(length) / 3.0f));
    const int headLength = length % 3 == 0 ? 3 : length % 3;
    // Must be read before resize cuts it off; the index is valid because the head is at most 3 and
    // the length at least 4.
    const char next = s[static_cast<size_t>(headLength)];
    s.resize(static_cast<size_t>(headLength));
    // A zero is left out, so 1000 reads "1 K".
    if (next != '0') {
        s += ',';
        s += next;
    }
    s += ' ';
    s += GetStringModifier(numberOfThousands);
    return s;
}

std::string NumericsExtensions::ToUIString(float value) {
    return ToUIString(Money::FromFloat(value));
}

std::string NumericsExtensions::GetStringModifier(int numberOfThousands) {
    const int n = numberOfThousands;
    switch (n) {
        case 2:
            return "K";
        case 3:
            return "M";
        case 4:
            return "B";
        case 5:
            return "T";
        default:
            break;
    }
    // Maps 6 to 'a' (97) and 31 to 'z' (122), giving "aa" to "zz".
    if (n >= 6 && n <= 31) {
        return DuplicateSymbol(static_cast<char>(n + 91), 2);
    }
    // 32 maps to 'A' (65), so the triples start at "AAA".
    if (n >= 32) {
        // Past "ZZZ" the characters that follow Z in the character table.
        return DuplicateSymbol(static_cast<char>(n + 33), 3);
    }
    return "";
}

std::string NumericsExtensions::DuplicateSymbol(char symbol, int numberOfTimes) {
    std::string result;
    for (int i = 0; i < numberOfTimes; ++i) {
        result += symbol;
    }
    return result;
}

}  // namespace zrv
