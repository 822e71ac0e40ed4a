/*
 * Component-wise float arithmetic for positions, directions and scales, held by value with no
 * shared state. Lengths build on one another: Distance and Normalized go through Magnitude, whose
 * square root keeps those three from being constexpr. The rest can be evaluated at compile time.
 */
#pragma once

#include <cmath>

namespace engine {

// A 3D vector in the game's frame: x right, y up, z forward.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float X, float Y, float Z) : x(X), y(Y), z(Z) {}

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(const Vector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(const Vector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Exact per-component comparison with no tolerance, so results that differ only by rounding
    // are unequal, and a NaN component makes a vector unequal to itself.
    constexpr bool operator==(const Vector3& o) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Skips the square root, so limits must be squared too: a length of 1e-5 is 1e-10 here.
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    // Lengths of 1e-5 or less, and NaN, give Zero instead of a division; Quaternion::LookRotation
    // detects that zero and returns Identity.
    Vector3 Normalized() const {
        const float m = Magnitude();
        return m > 1e-5f ? *this / m : Zero();
    }

    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // Order matters, since swapping the arguments negates the result: Cross(Up(), Forward()) is
    // Right().
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    // t is not clamped: from 0 to 10, a t of 1.5 gives 15.
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
};

constexpr Vector3 operator*(float s, const Vector3& v) {
    return v * s;
}

}  // namespace engine
