/*
 * A pair of floats with constexpr arithmetic that returns new values and leaves its operands as
 * they were, so results can be built at compile time.
 */
#pragma once

namespace engine {

// A 2D vector: screen and user-interface coordinates (x right, y up).
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float X, float Y) : x(X), y(Y) {}

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }
    static constexpr Vector2 Half() { return {0.5f, 0.5f}; }

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Does not test the divisor, so the caller keeps s away from zero.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    // Component-wise product.
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }

    // Compares both components exactly, with no tolerance; a vector holding NaN is unequal even to
    // itself.
    constexpr bool operator==(const Vector2& o) const = default;
};

}  // namespace engine
