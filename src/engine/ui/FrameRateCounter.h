#pragma once

#include "engine/scene/Component.h"

namespace engine {

class Text;

// Shows the frame rate, averaged over half a second, in the text label on its object ("60 FPS").
class FrameRateCounter : public Component {
  public:
    static constexpr float SAMPLE_SECONDS = 0.5f;

    void Awake() override;
    void OnEnable() override;
    void Update(float dt) override;

    // Frames per second of the last finished sample; 0 before the first.
    float FramesPerSecond() const { return _framesPerSecond; }

  private:
    Text* _text = nullptr;
    float _elapsed = 0.0f;
    int _frames = 0;
    float _framesPerSecond = 0.0f;
};

}  // namespace engine
