/*
 * Moves a button down the screen frame by frame. Initialize looks up the widgets, measures the
 * canvas and places the button; Update then moves it until a press or the lower limit leads to
 * Leave, which stops the motion and asks the UI manager to hide it. Construct has to run before
 * the first Update, because the swing reads the engine's clock.
 */
#include "ui/windows/InvestmentButton.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/di/Container.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/RectTransform.h"
#include "ui/UiManager.h"
#include "ui/UiWidgets.h"

namespace zrv {

void InvestmentButton::InjectDependencies(engine::Container& container) {
    AbstractUiElement::InjectDependencies(container);
    container.Call(this, &InvestmentButton::Construct);
}

void InvestmentButton::Construct(const engine::Engine& engine) {
    _engine = &engine;
}

engine::Result<void> InvestmentButton::Initialize(std::shared_ptr<InvestmentButtonSetup> buttonSetup) {
    engine::GameObject& root = GetGameObject();
    _button = UiWidgets::Find<engine::Button>(root, BUTTON);
    _customSpacedParticles = UiWidgets::Find<engine::ParticleEffect>(root, PARTICLES);
    _rect = root.GetComponent<engine::RectTransform>();
    // The search starts at the parent, so a canvas on the button's own object is not considered; a
    // root without a parent ends in the failure below.
    const engine::GameObject* parent = root.Parent();
    const engine::Canvas* canvas =
        parent != nullptr ? parent->GetComponentInParent<engine::Canvas>() : nullptr;
    if (_button == nullptr || _rect == nullptr) {
        return engine::Fail("its layout lacks the button or its own rect");
    }
    if (canvas == nullptr) {
        return engine::Fail("it is not placed on a canvas");
    }
    OnClick = std::move(buttonSetup->OnClick);
    _click = _button->OnClick().Add([this] { OnButtonClick(); });
    // The layer container spans the canvas and positions are taken from its centre, so the canvas's top
    // edge lies half its height above.
    _canvasMaxY = canvas->RootRect().Height * 0.5f;
    _rect->SetAnchors(engine::Vector2::Half());
    // With a canvas 1920 units high, _canvasMaxY is 960: the button starts at y = 1152 and leaves
    // below -1152, about 7.7 seconds later at 300 units per second.
    _rect->AnchoredPosition = {0.0f, EDGE_FACTOR * _canvasMaxY};
    _referenceResolution = canvas->ReferenceResolution();
    _isFalling = true;
    return {};
}

void InvestmentButton::Update(float dt) {
    if (!_isFalling || IsClosing()) {
        return;
    }
    engine::Vector2& position = _rect->AnchoredPosition;
    position.y -= _descentSpeed * dt;
    // Computed from the clock rather than added up, so frame length causes no sideways drift. A
    // reference width of 1080 gives a swing of 432 units to either side.
    const double swing = std::sin(_engine->Time() * static_cast<double>(_sideWaysSpeed));
    position.x = static_cast<float>(swing) * _referenceResolution.x * 0.5f * SWING_FACTOR;
    if (position.y < -EDGE_FACTOR * _canvasMaxY) {
        Leave();
    }
}

engine::Vector2 InvestmentButton::Position() const {
    return _rect != nullptr ? _rect->AnchoredPosition : engine::Vector2::Zero();
}

void InvestmentButton::OnButtonClick() {
    if (IsClosing()) {
        return;
    }
    if (OnClick) {
        OnClick();
    }
    Leave();
}

void InvestmentButton::Leave() {
    _isFalling = false;
    GetUiManager().Hide<InvestmentButton>();
}

}  // namespace zrv
