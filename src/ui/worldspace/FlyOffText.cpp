#include "ui/worldspace/FlyOffText.h"

#include <utility>

#include "engine/pool/IObjectPool.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace zrv {

void FlyOffText::SetParts(Parts parts) {
    _text = parts.Label;
    _canvasGroup = parts.CanvasGroup;
    _flyOffTime = parts.FlyOffTime > 0.0f ? parts.FlyOffTime : DEFAULT_FLY_OFF_TIME;
    _flyDirection = parts.FlyDirection;
    _flyCurve = std::move(parts.FlyCurve);
    _fadeCurve = std::move(parts.FadeCurve);
}

void FlyOffText::OnSpawned(const FlyOffTextSetup& setup, engine::IObjectPool& pool) {
    _pool = &pool;
    _isAnimating = true;
    if (_text != nullptr) {
        // A template whose label was left empty shows no text at all.
        if (_text->GetText().empty()) {
            _text->SetEnabled(false);
        } else {
            _text->SetEnabled(true);
            _text->SetText(setup.Text);
            _text->SetColor(setup.Color);
        }
    }
    _progress = 0.0f;
    GetGameObject().GetTransform().SetPosition(setup.Position);
    _initialPosition = setup.Position;
}

void FlyOffText::OnDespawned() {
    _pool = nullptr;
    _isAnimating = false;
}

void FlyOffText::Update(float dt) {
    if (!_isAnimating) {
        return;
    }
    _progress += dt / _flyOffTime;
    if (_canvasGroup != nullptr) {
        _canvasGroup->SetAlpha(_fadeCurve.Evaluate(_progress));
    }
    // The pool's group adds no transformation, so the start position is also the position in the group.
    GetGameObject().GetTransform().SetLocalPosition(_initialPosition +
                                                    _flyDirection * _flyCurve.Evaluate(_progress));
    if (_progress >= 1.0f) {
        if (_pool != nullptr) {
            _pool->Despawn(GetGameObject());
        } else {
            // A copy made outside a pool just ends its flight.
            _isAnimating = false;
            GetGameObject().SetActive(false);
        }
    }
}

}  // namespace zrv
