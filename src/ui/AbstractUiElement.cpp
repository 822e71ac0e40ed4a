/*
 * Opens and closes one UI element. Show activates its object; Hide marks it as closing and
 * destroys the object, with modal elements that have a canvas group fading in and out. Construct
 * must run first, as the fades need the scheduler.
 */
#include "ui/AbstractUiElement.h"

#include <fmt/format.h>

#include "engine/di/Container.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Scheduler.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Tween.h"
#include "ui/TypeNames.h"
#include "ui/UiManager.h"

namespace zrv {

AbstractUiElement::~AbstractUiElement() = default;

void AbstractUiElement::InjectDependencies(engine::Container& container) {
    container.Call(this, &AbstractUiElement::Construct);
}

void AbstractUiElement::Construct(UiManager& uiManager, engine::Scheduler& scheduler) {
    _uiManager = &uiManager;
    _scheduler = &scheduler;
}

void AbstractUiElement::Show() {
    if (_isModal && _canvasGroup != nullptr) {
        // Made transparent before activation, so the element does not flash at full opacity.
        _canvasGroup->SetAlpha(0.0f);
        engine::Tween tween(*_scheduler);
        _fade = tween.Fade(*_canvasGroup, 1.0f, FADE_SECONDS);
    }
    GetGameObject().SetActive(true);
    OnShow();
}

void AbstractUiElement::Hide() {
    // Set before the fade, so that CloseAndReport ignores a second answer during it.
    _isClosing = true;
    if (_isModal && _canvasGroup != nullptr) {
        engine::Tween tween(*_scheduler);
        _fade = tween.Fade(*_canvasGroup, 0.0f, FADE_SECONDS,
                           [this] { GetGameObject().GetScene().Destroy(GetGameObject()); });
    } else {
        _fade.Dispose();
        GetGameObject().GetScene().Destroy(GetGameObject());
    }
    OnHide();
}

std::string AbstractUiElement::Description() const {
    return fmt::format("{} ({})", GetGameObject().Name(), KindName());
}

std::string AbstractUiElement::KindName() const {
    return TypeNames::Of(typeid(*this));
}

// The callback is taken by value, so it remains callable after Hide even if the element is
// destroyed.
void AbstractUiElement::CloseAndReport(std::function<void(bool)> onClosed, bool result) {
    if (_isClosing) {
        return;
    }
    _uiManager->Hide(*this);
    if (onClosed) {
        onClosed(result);
    }
}

}  // namespace zrv
