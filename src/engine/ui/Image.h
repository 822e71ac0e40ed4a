#pragma once

#include <algorithm>
#include <string>

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace engine {

// A coloured rectangle (optionally a named sprite) filling its rect, drawn from the left up to the fill
// amount (bars and timers).
class Image : public Component {
  public:
    const engine::Color& Color() const { return _color; }
    void SetColor(const engine::Color& color) { _color = color; }
    float FillAmount() const { return _fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount) { _fillAmount = std::clamp(amount, 0.0f, 1.0f); }
    const std::string& SpriteName() const { return _spriteName; }
    void SetSpriteName(std::string name) { _spriteName = std::move(name); }
    // Whether a press on it counts as a press on this widget (and not on what lies below).
    [[nodiscard]] bool IsRaycastTarget() const { return _isRaycastTarget; }
    void SetRaycastTarget(bool isTarget) { _isRaycastTarget = isTarget; }

  private:
    engine::Color _color = engine::Color::White();
    float _fillAmount = 1.0f;
    std::string _spriteName;
    bool _isRaycastTarget = true;
};

}  // namespace engine
