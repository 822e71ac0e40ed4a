/*
 * Keeps a value inside a range and reports changes, with both setters going through Clamp.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::Clamp(float value) const {
    // NaN would pass through std::clamp and never compare equal, so the current value stands in.
    if (std::isnan(value)) {
        return _value;
    }
    return std::clamp(value, _minValue, _maxValue);
}

void Slider::SetValue(float value) {
    const float clamped = Clamp(value);
    if (clamped == _value) {
        return;
    }
    _value = clamped;
    _onValueChanged.Invoke(_value);
}

void Slider::SetValueWithoutNotify(float value) {
    _value = Clamp(value);
}

void Slider::SetRange(float minValue, float maxValue) {
    // Negated so that a NaN bound is refused too.
    if (!(maxValue >= minValue)) {
        return;
    }
    _minValue = minValue;
    _maxValue = maxValue;
    // Notifies only if the new range moves the value.
    SetValue(_value);
}

float Slider::NormalizedValue() const {
    return _maxValue > _minValue ? (_value - _minValue) / (_maxValue - _minValue) : 0.0f;
}

}  // namespace engine
