/*
 * Remembers where a touch began in a function-local static and, when a touch ends, turns the
 * movement into one of four directions. A touch that ends with no stored start gives zero.
 */
#include "ui/controls/SwipeInput.h"

#include <cmath>

#include "engine/input/PointerInput.h"

namespace zrv {
namespace {

engine::Vector2& StartPosition() {
    static engine::Vector2 start{SwipeInput::NO_SWIPE, SwipeInput::NO_SWIPE};
    return start;
}

engine::Vector2 Swipe(engine::Vector2 start, engine::Vector2 end) {
    const float dx = end.x - start.x;
    const float dy = end.y - start.y;
    // From (100, 100) to (160, 130) dx is 60 and dy is 30, which gives RIGHT; a tie such as 40 and
    // 40 falls to the vertical test and gives UP.
    if (std::abs(dx) > std::abs(dy)) {
        return dx > 0.0f ? SwipeInput::RIGHT : SwipeInput::LEFT;
    }
    return dy > 0.0f ? SwipeInput::UP : SwipeInput::DOWN;
}

}  // namespace

engine::Vector2 SwipeInput::GetSwipeDirection(const engine::PointerInput& pointer) {
    if (pointer.TouchCount() == 0) {
        return engine::Vector2::Zero();
    }
    engine::Vector2& start = StartPosition();
    switch (pointer.Phase()) {
        case engine::TouchPhase::Began:
            start = pointer.Position();
            return engine::Vector2::Zero();
        case engine::TouchPhase::Ended:
            if (start.x >= 0.0f) {
                const engine::Vector2 from = start;
                // Clearing x is enough, as x alone marks a start.
                start.x = NO_SWIPE;
                return Swipe(from, pointer.Position());
            }
            return engine::Vector2::Zero();
        default:
            return engine::Vector2::Zero();
    }
}

void SwipeInput::ResetStart() {
    StartPosition() = engine::Vector2(NO_SWIPE, NO_SWIPE);
}

engine::Vector2 SwipeInput::SwipeStartPosition() {
    return StartPosition();
}

}  // namespace zrv
