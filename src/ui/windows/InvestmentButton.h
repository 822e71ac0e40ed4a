#pragma once

#include <functional>
#include <memory>

#include "engine/EngineFwd.h"
#include "engine/math/Vector2.h"
#include "engine/reactive/Subscription.h"
#include "ui/UiElementWith.h"
#include "ui/setups/InvestmentButtonSetup.h"

namespace zrv {

// A button that falls across the screen from just above its canvas's top edge, swinging sideways, and
// opens the investment offer when pressed. It closes itself when pressed (after OnClick) or once it has
// fallen below the bottom edge; it tells nobody about falling out.
class InvestmentButton final : public UiElementWith<InvestmentButtonSetup> {
  public:
    // Widget paths in the layout.
    static constexpr const char* BUTTON = "Button";
    static constexpr const char* PARTICLES = "Particles";
    // Starts this far above the centre, in top-edge heights; leaves this far below it.
    static constexpr float EDGE_FACTOR = 1.2f;
    // The swing reaches this fraction of half the reference width either side of the centre.
    static constexpr float SWING_FACTOR = 0.8f;

    void InjectDependencies(engine::Container& container) override;
    // The swing follows the engine's game time.
    void Construct(const engine::Engine& engine);

    engine::Result<void> Initialize(std::shared_ptr<InvestmentButtonSetup> setup) override;
    void Update(float dt) override;

    // Scene data: canvas units per second downwards, and the swing's angular speed in radians per second.
    void SetDescentSpeed(float speed) { _descentSpeed = speed; }
    void SetSideWaysSpeed(float speed) { _sideWaysSpeed = speed; }

    // The top edge relative to the layer's centre, in canvas units (the falling range is ±1.2 times it).
    float CanvasMaxY() const { return _canvasMaxY; }
    // The position relative to the centre of its layer container.
    engine::Vector2 Position() const;

  private:
    void OnButtonClick();
    void Leave();

    const engine::Engine* _engine = nullptr;
    engine::Button* _button = nullptr;
    float _descentSpeed = 300.0f;
    float _sideWaysSpeed = 1.0f;
    engine::ParticleEffect* _customSpacedParticles = nullptr;
    std::function<void()> OnClick;
    float _canvasMaxY = 0.0f;
    engine::Vector2 _referenceResolution;
    engine::RectTransform* _rect = nullptr;
    engine::Subscription _click;
    bool _isFalling = false;
};

}  // namespace zrv
