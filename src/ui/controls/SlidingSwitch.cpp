/*
 * Routes every change through the slider: a handle click and SetState only write its value, and
 * the slider's change callback alone reports the new state. SetParts must come before Start, which
 * subscribes to nothing while either part is unset.
 */
#include "ui/controls/SlidingSwitch.h"

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

namespace zrv {

void SlidingSwitch::SetParts(engine::Slider& slider, engine::Button& handle) {
    _slider = &slider;
    _handle = &handle;
}

void SlidingSwitch::Start() {
    if (_slider == nullptr || _handle == nullptr) {
        return;
    }
    _valueChanged = _slider->OnValueChanged().Add([this](float value) { OnValueChanged(value); });
    _handleClick = _handle->OnClick().Add([this] { OnHandleClick(); });
}

void SlidingSwitch::SetState(bool isOn) {
    if (_slider != nullptr) {
        _slider->SetValue(isOn ? 1.0f : 0.0f);
    }
}

void SlidingSwitch::OnHandleClick() {
    _slider->SetValue(_slider->Value() > 0.5f ? 0.0f : 1.0f);
}

void SlidingSwitch::OnValueChanged(float value) {
    _onSwitch.Invoke(value > 0.5f);
}

}  // namespace zrv
