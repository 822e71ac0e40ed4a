/*
 * Turns cell text into numbers by one scheme: trim white space, take one sign, then accept the
 * rest only if the whole of it fits. Integers are read digit by digit or handed to Money, while
 * floats are first rewritten without group separators and with '.' as the decimal point, then
 * converted. A refusal is an empty optional, and SheetParser::SetValue stores zero for it.
 */
#include "balance/NumberReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/platform/FloatChars.h"

namespace zrv {
namespace {

// Compares the range directly, so the locale has no say and a negative char is no problem, as it
// would be for isdigit.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Splits off the sign; false when nothing but a sign is left.
bool TakeSign(std::string_view& text, bool& isNegative) {
    isNegative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        isNegative = text.front() == '-';
        text.remove_prefix(1);
    }
    return !text.empty();
}

bool IsAllDigits(std::string_view text) {
    for (char c : text) {
        if (!IsDigit(c)) {
            return false;
        }
    }
    // Empty text is refused here, since the loop alone would let it pass.
    return !text.empty();
}

// Whether a canonical number ("-12.5e-3") is below one in magnitude: the decimal position of its first
// significant digit plus the exponent is negative.
bool IsBelowOne(std::string_view canonical) {
    if (!canonical.empty() && canonical.front() == '-') {
        canonical.remove_prefix(1);
    }
    const size_t e = canonical.find('e');
    const std::string_view mantissa = canonical.substr(0, e);
    int64_t exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = canonical.substr(e + 1);
        const bool isNegative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
            digits.remove_prefix(1);
        }
        for (char c : digits) {
            // Capped at 2^40 so that a very long exponent cannot overflow; a value that large
            // decides the sign of the final sum for text of realistic length.
            exponent = std::min<int64_t>(exponent * 10 + (c - '0'), int64_t{1} << 40);
        }
        exponent = isNegative ? -exponent : exponent;
    }
    // Without a '.', the point is taken to stand after the last digit.
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t first = mantissa.find_first_not_of("0.");
    // A mantissa of zeros has no significant digit and counts as below one, whatever its exponent.
    if (first == std::string_view::npos) {
        return true;
    }
    // The power of ten of the first significant digit: "12.5" has point 2 and first 0, giving 1,
    // while "0.05" has point 1 and first 3, giving -2. With "12.5e-3" the sum is 1 - 3 = -2, so
    // the number is below one.
    const int64_t position =
        first < point ? static_cast<int64_t>(point - first) - 1 : -static_cast<int64_t>(first - point);
    return position + exponent < 0;
}

}  // namespace

std::string_view NumberReader::TrimWhiteSpace(std::string_view text) {
    while (!text.empty() && IsWhiteSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsWhiteSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<int32_t> NumberReader::TryReadInt32(std::string_view text) {
    text = TrimWhiteSpace(text);
    bool isNegative = false;
    if (!TakeSign(text, isNegative) || !IsAllDigits(text)) {
        return std::nullopt;
    }
    // The magnitude may reach 2^31 for the most negative value.
    constexpr int64_t LIMIT = int64_t{1} << 31;
    int64_t magnitude = 0;
    for (char c : text) {
        magnitude = magnitude * 10 + (c - '0');
        // Tested after each digit, so the magnitude stays far from the 64-bit limit however many
        // digits follow.
        if (magnitude > LIMIT) {
            return std::nullopt;
        }
    }
    const int64_t value = isNegative ? -magnitude : magnitude;
    // Only +2147483648 gets this far and fails; the same magnitude with a minus is the lowest
    // 32-bit value and passes.
    if (value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

std::optional<Money> NumberReader::TryReadInteger(std::string_view text) {
    text = TrimWhiteSpace(text);
    bool isNegative = false;
    if (!TakeSign(text, isNegative) || !IsAllDigits(text)) {
        return std::nullopt;
    }
    // TakeSign has removed the sign: a plus is simply dropped, while a minus has to be put back in
    // front for Money.
    if (!isNegative) {
        return Money::TryParse(text);
    }
    std::string negative;
    negative.reserve(text.size() + 1);
    negative.push_back('-');
    negative.append(text);
    return Money::TryParse(negative);
}

std::optional<float> NumberReader::TryReadFloat(std::string_view text, const NumberFormat& format) {
    text = TrimWhiteSpace(text);
    bool isNegative = false;
    if (!TakeSign(text, isNegative)) {
        return std::nullopt;
    }
    // Rebuilt in the one form from_chars reads: digits, '.', digits, 'e', exponent.
    std::string canonical;
    canonical.reserve(text.size() + 2);
    if (isNegative) {
        canonical.push_back('-');
    }
    size_t digits = 0;
    size_t i = 0;
    const std::string_view group = format.GroupSeparator;
    const std::string_view decimal = format.DecimalSeparator;
    while (i < text.size()) {
        if (IsDigit(text[i])) {
            canonical.push_back(text[i]);
            ++digits;
            ++i;
        } else if (!group.empty() && text.substr(i).starts_with(group)) {
            // Positions are not checked: with ',' as group separator, "1,234" and "12,34" both
            // become 1234.
            i += group.size();
        } else {
            break;
        }
    }
    if (!decimal.empty() && text.substr(i).starts_with(decimal)) {
        i += decimal.size();
        canonical.push_back('.');
        while (i < text.size() && IsDigit(text[i])) {
            canonical.push_back(text[i]);
            ++digits;
            ++i;
        }
    }
    // Counts digits on both sides of the decimal separator, so ".5" and "5." get past this point
    // but a lone "." does not.
    if (digits == 0) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        canonical.push_back('e');
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            canonical.push_back(text[i]);
            ++i;
        }
        const size_t exponentStart = i;
        while (i < text.size() && IsDigit(text[i])) {
            canonical.push_back(text[i]);
            ++i;
        }
        // An exponent mark needs at least one digit after it, so "1e" and "1e+" are refused.
        if (i == exponentStart) {
            return std::nullopt;
        }
    }
    // Leftover text refuses the cell as a whole; "12abc" does not read as 12.
    if (i != text.size()) {
        return std::nullopt;
    }
    float value = 0.0f;
    const char* begin = canonical.data();
    const char* end = begin + canonical.size();
    const auto [ptr, ec] = engine::FloatFromChars(begin, end, value);
    if (ptr != end) {
        return std::nullopt;
    }
    // The same error code covers both ends of the range, so the text has to tell them apart:
    // "1e-60" gives 0, "-1e-60" gives -0 and "1e60" is refused.
    if (ec == std::errc::result_out_of_range) {
        // Too small for a float rounds to zero, as any float reader does; too large is refused.
        if (IsBelowOne(canonical)) {
            return isNegative ? -0.0f : 0.0f;
        }
        return std::nullopt;
    }
    if (ec != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<float> NumberReader::TryReadFloat(std::string_view text) {
    // The format is fetched on each call, so a locale change applies from the next cell on.
    return TryReadFloat(text, NumberFormat::Current());
}

}  // namespace zrv
