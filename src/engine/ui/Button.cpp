/*
 * Decides whether a press counts and runs the click callbacks. Press asks CanBePressed afresh each
 * time, so a change to a group or parent needs no notification.
 */
#include "engine/ui/Button.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Button::CanBePressed() const {
    if (!_isInteractable || !IsActiveAndEnabled()) {
        return false;
    }
    // Starts at the button's own object, so a group there gates it too.
    for (const GameObject* o = &GetGameObject(); o != nullptr; o = o->Parent()) {
        if (const CanvasGroup* group = o->GetComponent<CanvasGroup>()) {
            if (!group->IsInteractable() || !group->IsBlockingRaycasts()) {
                return false;
            }
        }
    }
    return true;
}

bool Button::Press() {
    if (!CanBePressed()) {
        return false;
    }
    _onClick.Invoke();
    return true;
}

}  // namespace engine
