/*
 * Runs a table of curves through Evaluate at one time each and compares the result within 1e-5.
 * The rows cover empty and single-key curves, times outside the keys, a NaN time, cubic segments
 * and keys given out of order. A failure prints the row's name.
 */
#include "engine/math/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using engine::AnimationCurve;

struct CurveCase {
    std::string Name;
    AnimationCurve Curve;
    float Time;
    float Expected;
};

TEST(AnimationCurveTest, EvaluatesSegmentsByTheirTangentsAndHoldsTheEndValues) {
    // The fourth number is the slope leaving a key and the third the slope entering it. Leaving at
    // 2 and arriving at 0 gives 2t - t^2 here, so 0.5 yields 0.75 and 0.9 yields 0.99.
    const AnimationCurve easeOut{{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    // Given out of order, with a jump at 1: the later of two keys at one time wins from that time on.
    const AnimationCurve step{{2.0f, 5.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 5.0f}};
    // Flat ends give 3t^2 - 2t^3: at t = 0.25 that is 0.1875 - 0.03125 = 0.15625.
    const CurveCase cases[] = {
        {"empty curve", AnimationCurve(), 0.5f, 0.0f},
        {"single key", AnimationCurve::Constant(3.0f), -7.0f, 3.0f},
        {"linear inside", AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 10.0f), 0.5f, 2.5f},
        {"linear at its end key", AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 10.0f), 2.0f, 10.0f},
        {"before the first key", AnimationCurve::Linear(1.0f, 4.0f, 2.0f, 8.0f), 0.0f, 4.0f},
        {"after the last key", AnimationCurve::Linear(1.0f, 4.0f, 2.0f, 8.0f), 9.0f, 8.0f},
        {"not a number holds the start", AnimationCurve::Linear(1.0f, 4.0f, 2.0f, 8.0f),
         std::numeric_limits<float>::quiet_NaN(), 4.0f},
        {"flat ends: smoothstep", AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f), 0.25f, 0.15625f},
        {"flat ends: half way", AnimationCurve::EaseInOut(0.0f, 10.0f, 4.0f, 20.0f), 2.0f, 15.0f},
        {"steep start, flat end", easeOut, 0.5f, 0.75f},
        {"steep start, flat end, late", easeOut, 0.9f, 0.99f},
        {"sorted: before the jump", step, 0.5f, 0.0f},
        {"sorted: at the jump", step, 1.0f, 5.0f},
        {"sorted: after the jump", step, 1.5f, 5.0f},
    };
    for (const CurveCase& c : cases) {
        EXPECT_NEAR(c.Curve.Evaluate(c.Time), c.Expected, 1e-5f) << c.Name;
    }
}

}  // namespace
