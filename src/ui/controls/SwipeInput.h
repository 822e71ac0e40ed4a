#pragma once

#include "engine/EngineFwd.h"
#include "engine/math/Vector2.h"

namespace zrv {

// Turns a finished touch into one of four directions. The start of the swipe under way is process-wide,
// as there is one touch screen. Main thread only; ask at most once per frame.
namespace SwipeInput {

inline constexpr engine::Vector2 UP{0.0f, 1.0f};
inline constexpr engine::Vector2 DOWN{0.0f, -1.0f};
inline constexpr engine::Vector2 LEFT{-1.0f, 0.0f};
inline constexpr engine::Vector2 RIGHT{1.0f, 0.0f};
// x of the start while no swipe is under way.
inline constexpr float NO_SWIPE = -1.0f;

// The direction of the swipe that ended in this frame on `pointer`, or zero. A touch that began in this frame
// marks the start (zero); one that ended marks the end of a started swipe. Larger horizontal than vertical
// movement is left or right, anything else up or down, so a touch that did not move reads as down.
engine::Vector2 GetSwipeDirection(const engine::PointerInput& pointer);

// Forgets a started swipe (tests, scene switches).
void ResetStart();
engine::Vector2 SwipeStartPosition();

}  // namespace SwipeInput

}  // namespace zrv
