#pragma once

#include <algorithm>

namespace engine {

// Easing curves of tweens, each mapping progress 0..1 to 0..1.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad };

// The easing tweens use unless told otherwise.
inline constexpr Ease DEFAULT_EASE = Ease::OutQuad;

inline float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    }
    return t;
}

}  // namespace engine
