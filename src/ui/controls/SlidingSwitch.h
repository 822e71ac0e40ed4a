#pragma once

#include "engine/EngineFwd.h"
#include "engine/reactive/CallbackList.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace zrv {

// An on/off switch made of a slider (0 off, 1 on) and a handle button that flips it. It starts listening
// to both at its Start, so values set before its first frame report nothing. Main thread only.
class SlidingSwitch final : public engine::Component {
  public:
    // Scene data: the slider and the handle button.
    void SetParts(engine::Slider& slider, engine::Button& handle);
    engine::Slider* GetSlider() const { return _slider; }
    engine::Button* Handle() const { return _handle; }

    void Start() override;

    // Moves the slider to 1 (on) or 0 (off); reports through OnSwitch once listening.
    void SetState(bool isOn);
    // Called with value > 0.5 on every change of the slider's value.
    engine::CallbackList<bool>& OnSwitch() { return _onSwitch; }

  private:
    void OnHandleClick();
    void OnValueChanged(float value);

    engine::Slider* _slider = nullptr;
    engine::Button* _handle = nullptr;
    engine::CallbackList<bool> _onSwitch;
    engine::Subscription _valueChanged;
    engine::Subscription _handleClick;
};

}  // namespace zrv
