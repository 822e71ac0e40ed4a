#pragma once

#include "engine/reactive/CallbackList.h"
#include "engine/scene/Component.h"

namespace engine {

// A value between a minimum and a maximum, set by dragging (the front end calls SetValue) or by code.
// OnValueChanged runs, synchronously, whenever the clamped value really changes.
class Slider : public Component {
  public:
    CallbackList<float>& OnValueChanged() { return _onValueChanged; }

    float Value() const { return _value; }
    // Clamps to the range; notifies when the value changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float MinValue() const { return _minValue; }
    float MaxValue() const { return _maxValue; }
    // A range with max < min is refused (kept as it was); the value is clamped into the new range.
    void SetRange(float minValue, float maxValue);
    // Position of the value in the range, 0..1.
    float NormalizedValue() const;

    [[nodiscard]] bool IsInteractable() const { return _isInteractable; }
    void SetInteractable(bool interactable) { _isInteractable = interactable; }

  private:
    float Clamp(float value) const;

    CallbackList<float> _onValueChanged;
    float _value = 0.0f;
    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    bool _isInteractable = true;
};

}  // namespace engine
