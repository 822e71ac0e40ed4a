/*
 * Maps slider values to handle pictures; SetParts must come before Start, which otherwise does
 * nothing.
 */
#include "ui/controls/SliderImageChanger.h"

#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace zrv {

void SliderImageChanger::SetParts(engine::Slider& slider, engine::Image& handleImage, std::string offPicture,
                                  std::string onPicture) {
    _slider = &slider;
    _handleImage = &handleImage;
    _offPicture = std::move(offPicture);
    _onPicture = std::move(onPicture);
}

void SliderImageChanger::Start() {
    if (_slider == nullptr || _handleImage == nullptr) {
        return;
    }
    // Applied once by hand, so the picture fits the starting value before any change is reported.
    Apply(_slider->Value());
    _valueChanged = _slider->OnValueChanged().Add([this](float value) { Apply(value); });
}

void SliderImageChanger::Apply(float value) {
    // With the 0.01 tolerance, 0.995 shows the on picture and 0.5 changes nothing.
    if (std::abs(value) < END_TOLERANCE) {
        _handleImage->SetSpriteName(_offPicture);
    } else if (std::abs(value - 1.0f) < END_TOLERANCE) {
        _handleImage->SetSpriteName(_onPicture);
    }
}

}  // namespace zrv
