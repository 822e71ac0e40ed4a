#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/math/Vector3.h"

namespace engine {

// A rotation. Euler angles are in degrees and apply z, then x, then y (roll, pitch, yaw), so that a
// positive yaw turns forward (+z) towards right (+x).
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float X, float Y, float Z, float W) : x(X), y(Y), z(Z), w(W) {}

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr float DEG_TO_RAD = std::numbers::pi_v<float> / 180.0f;
    static constexpr float RAD_TO_DEG = 180.0f / std::numbers::pi_v<float>;

    static Quaternion AngleAxis(float degrees, const Vector3& axis) {
        const Vector3 n = axis.Normalized();
        const float half = degrees * DEG_TO_RAD * 0.5f;
        const float s = std::sin(half);
        return {n.x * s, n.y * s, n.z * s, std::cos(half)};
    }

    static Quaternion Euler(float xDeg, float yDeg, float zDeg) {
        return AngleAxis(yDeg, Vector3::Up()) * AngleAxis(xDeg, Vector3::Right()) *
               AngleAxis(zDeg, Vector3::Forward());
    }
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

    constexpr Quaternion operator*(const Quaternion& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }

    constexpr Vector3 operator*(const Vector3& v) const {
        // v' = v + 2w(u x v) + 2u x (u x v), with u the vector part.
        const Vector3 u{x, y, z};
        const Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }

    constexpr bool operator==(const Quaternion& o) const = default;

    constexpr Quaternion Inverse() const {
        const float n = x * x + y * y + z * z + w * w;
        return n > 0.0f ? Quaternion{-x / n, -y / n, -z / n, w / n} : Identity();
    }

    Quaternion Normalized() const {
        const float n = std::sqrt(x * x + y * y + z * z + w * w);
        return n > 1e-8f ? Quaternion{x / n, y / n, z / n, w / n} : Identity();
    }

    // Rotation whose forward is `forward` and whose up is as close to `up` as possible.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up()) {
        Vector3 f = forward.Normalized();
        if (f.SqrMagnitude() < 1e-10f) {
            return Identity();
        }
        Vector3 r = Vector3::Cross(up, f);
        if (r.SqrMagnitude() < 1e-10f) {
            // Looking straight along up: pick any right axis.
            r = Vector3::Cross(Vector3::Forward(), f);
            if (r.SqrMagnitude() < 1e-10f) {
                r = Vector3::Right();
            }
        }
        r = r.Normalized();
        const Vector3 u = Vector3::Cross(f, r);
        // Rotation matrix columns r, u, f -> quaternion.
        const float m00 = r.x, m01 = u.x, m02 = f.x;
        const float m10 = r.y, m11 = u.y, m12 = f.y;
        const float m20 = r.z, m21 = u.z, m22 = f.z;
        const float trace = m00 + m11 + m22;
        Quaternion q;
        if (trace > 0.0f) {
            const float s = std::sqrt(trace + 1.0f) * 2.0f;
            q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
        } else if (m00 > m11 && m00 > m22) {
            const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
            q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
        } else if (m11 > m22) {
            const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
            q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
        } else {
            const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
            q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
        }
        return q.Normalized();
    }

    // Euler angles in degrees, each in [0, 360), inverse of Euler() (z, then x, then y).
    Vector3 EulerAngles() const {
        const Quaternion q = Normalized();
        // Matrix elements needed for the y-x-z decomposition.
        const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
        const float sinX = std::clamp(-m12, -1.0f, 1.0f);
        float ex = std::asin(sinX);
        float ey = 0.0f;
        float ez = 0.0f;
        if (std::fabs(sinX) < 0.9999f) {
            const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
            const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
            const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
            const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
            ey = std::atan2(m02, m22);
            ez = std::atan2(m10, m11);
        } else {
            const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
            const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
            ey = std::atan2(-m20, m00);
        }
        return {Wrap360(ex * RAD_TO_DEG), Wrap360(ey * RAD_TO_DEG), Wrap360(ez * RAD_TO_DEG)};
    }

    static float Wrap360(float degrees) {
        float d = std::fmod(degrees, 360.0f);
        if (d < 0.0f) {
            d += 360.0f;
        }
        return d >= 360.0f ? 0.0f : d;
    }
};

}  // namespace engine
