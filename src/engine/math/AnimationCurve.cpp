#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <utility>

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector(keys)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    // Stable: keys that share a time keep their order, so the later one is a jump to its value.
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.Time < b.Time; });
}

AnimationCurve AnimationCurve::Linear(float startTime, float startValue, float endTime, float endValue) {
    const float span = endTime - startTime;
    const float slope = span != 0.0f ? (endValue - startValue) / span : 0.0f;
    return AnimationCurve{{startTime, startValue, slope, slope}, {endTime, endValue, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float startTime, float startValue, float endTime, float endValue) {
    return AnimationCurve{{startTime, startValue, 0.0f, 0.0f}, {endTime, endValue, 0.0f, 0.0f}};
}

AnimationCurve AnimationCurve::Constant(float value) {
    return AnimationCurve{{0.0f, value, 0.0f, 0.0f}};
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) {
        return 0.0f;
    }
    if (!(time > _keys.front().Time)) {  // also NaN: hold the first value
        return _keys.front().Value;
    }
    if (time >= _keys.back().Time) {
        return _keys.back().Value;
    }
    // The segment whose end is the first key after `time`; curves have a handful of keys.
    size_t end = 1;
    while (_keys[end].Time <= time) {
        ++end;
    }
    const Keyframe& a = _keys[end - 1];
    const Keyframe& b = _keys[end];
    const float span = b.Time - a.Time;  // positive: a.Time <= time < b.Time
    const float s = (time - a.Time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * a.Value + h10 * span * a.OutTangent + h01 * b.Value + h11 * span * b.InTangent;
}

}  // namespace engine
