#pragma once

#include "engine/math/Vector2.h"

namespace engine {

// An axis-aligned rectangle: its lower-left corner and its size (x right, y up).
struct Rect {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;

    constexpr Vector2 Min() const { return {X, Y}; }
    constexpr Vector2 Max() const { return {X + Width, Y + Height}; }
    constexpr Vector2 Size() const { return {Width, Height}; }
    constexpr Vector2 Center() const { return {X + Width * 0.5f, Y + Height * 0.5f}; }
    // Edges included.
    [[nodiscard]] constexpr bool Contains(const Vector2& p) const {
        return p.x >= X && p.x <= X + Width && p.y >= Y && p.y <= Y + Height;
    }

    constexpr bool operator==(const Rect& o) const = default;
};

}  // namespace engine
