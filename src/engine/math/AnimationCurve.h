#pragma once

#include <initializer_list>
#include <vector>

namespace engine {

// One point of an AnimationCurve: a value at a time, with the slopes the curve leaves the point with on
// its left (InTangent) and on its right (OutTangent).
struct Keyframe {
    float Time = 0.0f;
    float Value = 0.0f;
    float InTangent = 0.0f;
    float OutTangent = 0.0f;

    bool operator==(const Keyframe&) const = default;
};

// A curve through keyframes, cubic Hermite between neighbours (so each segment follows the two tangents
// that meet it). Before the first key and after the last it holds their values. An empty curve is 0
// everywhere. Evaluate never allocates; keys are sorted by time once, when the curve is made.
class AnimationCurve {
  public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (startTime, startValue) to (endTime, endValue).
    static AnimationCurve Linear(float startTime, float startValue, float endTime, float endValue);
    // From (startTime, startValue) to (endTime, endValue), leaving and arriving flat.
    static AnimationCurve EaseInOut(float startTime, float startValue, float endTime, float endValue);
    // The same value everywhere.
    static AnimationCurve Constant(float value);

    float Evaluate(float time) const;

    const std::vector<Keyframe>& Keys() const { return _keys; }
    [[nodiscard]] bool IsEmpty() const { return _keys.empty(); }

  private:
    std::vector<Keyframe> _keys;
};

}  // namespace engine
