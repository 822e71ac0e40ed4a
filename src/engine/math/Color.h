/*
 * A constexpr float colour value with a few named constants; channels are stored as given, without
 * clamping.
 */
#pragma once

namespace engine {

// A linear RGBA colour, each channel 0 to 1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    // Alpha may be left out: Color(1, 0, 0) is opaque and equals Red().
    constexpr Color(float R, float G, float B, float A = 1.0f) : r(R), g(G), b(B), a(A) {}

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }

    // Compares channels exactly, with no tolerance.
    constexpr bool operator==(const Color& o) const = default;
};

}  // namespace engine
