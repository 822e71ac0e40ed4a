#pragma once

#include <string>

#include "engine/EngineFwd.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace zrv {

// Shows one handle picture at a slider's 0 end and another at its 1 end; values in between keep the
// picture the handle has. Follows the slider from its Start. Main thread only.
class SliderImageChanger final : public engine::Component {
  public:
    // How close to an end counts as that end.
    static constexpr float END_TOLERANCE = 0.01f;

    // Scene data.
    void SetParts(engine::Slider& slider, engine::Image& handleImage, std::string offPicture,
                  std::string onPicture);

    void Start() override;

  private:
    void Apply(float value);

    engine::Slider* _slider = nullptr;
    engine::Image* _handleImage = nullptr;
    std::string _offPicture;
    std::string _onPicture;
    engine::Subscription _valueChanged;
};

}  // namespace zrv
