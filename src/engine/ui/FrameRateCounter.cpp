/*
 * Counts frames and elapsed time, and rewrites the label once per finished sample.
 */
#include "engine/ui/FrameRateCounter.h"

#include <cmath>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace engine {

void FrameRateCounter::Awake() {
    _text = GetGameObject().GetComponent<Text>();
}

void FrameRateCounter::OnEnable() {
    _elapsed = 0.0f;
    _frames = 0;
}

void FrameRateCounter::Update(float dt) {
    _elapsed += dt;
    ++_frames;
    if (_elapsed < SAMPLE_SECONDS) {
        return;
    }
    // Divides by the time really elapsed, not SAMPLE_SECONDS: 31 frames in 0.516 s give about
    // 60.08, shown as "60 FPS".
    _framesPerSecond = static_cast<float>(_frames) / _elapsed;
    _elapsed = 0.0f;
    _frames = 0;
    if (_text != nullptr) {
        _text->SetText(std::to_string(static_cast<int>(std::lround(_framesPerSecond))) + " FPS");
    }
}

}  // namespace engine
