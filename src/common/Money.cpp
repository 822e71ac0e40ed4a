#include "common/Money.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace zrv {

Money::Money(long long value) {
    // mpz_class has no long long constructor, and long is 32 bits on some platforms, so wider
    // values go in as text.
    if (value >= std::numeric_limits<long>::min() && value <= std::numeric_limits<long>::max()) {
        _value = static_cast<long>(value);
    } else {
        _value = mpz_class(std::to_string(value));
    }
}

Money Money::FromFloat(float value) {
    // A float widens to a double exactly, so truncating the double truncates the float.
    return FromDouble(static_cast<double>(value));
}

std::optional<Money> Money::TryFromDouble(double value) {
    // mpz_set_d has no defined result for infinities or NaN, so they must be turned away first.
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    mpz_class result;
    mpz_set_d(result.get_mpz_t(), value);  // truncates toward zero, exactly
    return Money(std::move(result));
}

Money Money::FromDouble(double value) {
    std::optional<Money> m = TryFromDouble(value);
    if (!m) {
        throw std::domain_error("money from a non-finite number");
    }
    return std::move(*m);
}

std::optional<Money> Money::TryParse(std::string_view text) {
    size_t start = 0;
    if (!text.empty() && text[0] == '-') {
        start = 1;
    }
    // Catches both "" and a lone "-".
    if (start == text.size()) {
        return std::nullopt;
    }
    // set_str would also accept white space between digits, so the strict format is enforced here.
    for (size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
    }
    mpz_class result;
    if (result.set_str(std::string(text), 10) != 0) {
        return std::nullopt;
    }
    return Money(std::move(result));
}

std::string Money::ToString() const {
    return _value.get_str(10);
}

float Money::ToFloat() const {
    if (_value.fits_slong_p()) {
        return static_cast<float>(_value.get_si());  // correctly rounded conversion
    }
    return std::strtof(ToString().c_str(), nullptr);  // correctly rounded; +-inf beyond the float range
}

double Money::ToDouble() const {
    if (_value.fits_slong_p()) {
        return static_cast<double>(_value.get_si());
    }
    return std::strtod(ToString().c_str(), nullptr);
}

}  // namespace zrv
