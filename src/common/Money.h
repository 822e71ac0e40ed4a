#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include <gmpxx.h>

namespace zrv {

// A money amount: a signed integer of unbounded size, copied and compared by value. Built from floats by
// truncation toward zero; stored as plain decimal text.
class Money {
  public:
    Money() = default;
    Money(int value) : _value(static_cast<long>(value)) {}  // NOLINT: amounts mix freely with integers
    Money(long value) : _value(value) {}                    // NOLINT
    Money(long long value);                                 // NOLINT

    // The float's exact value truncated toward zero (2.9 -> 2, -2.9 -> -2). Throws std::domain_error for
    // infinities and NaN: the game's formulas never produce them, so one is a programming error that
    // must not turn silently into an amount.
    static Money FromFloat(float value);
    static Money FromDouble(double value);
    static std::optional<Money> TryFromDouble(double value);

    // Decimal digits with an optional leading '-', nothing else ("000123" is 123). None for anything else.
    static std::optional<Money> TryParse(std::string_view text);

    // Plain decimal digits, '-' for negatives, no grouping, no leading zeros ("0" for zero).
    std::string ToString() const;
    // The nearest float.
    float ToFloat() const;
    double ToDouble() const;

    [[nodiscard]] bool IsZero() const { return sgn(_value) == 0; }
    int Sign() const { return sgn(_value); }

    Money operator+(const Money& o) const { return Money(mpz_class(_value + o._value)); }
    Money operator-(const Money& o) const { return Money(mpz_class(_value - o._value)); }
    Money operator*(const Money& o) const { return Money(mpz_class(_value * o._value)); }
    Money operator-() const { return Money(mpz_class(-_value)); }
    Money& operator+=(const Money& o) {
        _value += o._value;
        return *this;
    }
    Money& operator-=(const Money& o) {
        _value -= o._value;
        return *this;
    }
    Money& operator*=(const Money& o) {
        _value *= o._value;
        return *this;
    }

    bool operator==(const Money& o) const { return cmp(_value, o._value) == 0; }
    std::strong_ordering operator<=>(const Money& o) const {
        const int c = cmp(_value, o._value);
        return c < 0 ? std::strong_ordering::less
                     : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
    }

    const mpz_class& Raw() const { return _value; }

  private:
    explicit Money(mpz_class value) : _value(std::move(value)) {}

    mpz_class _value;
};

}  // namespace zrv
