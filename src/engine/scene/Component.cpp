/*
 * Tells whether a component can run, and passes changes of its enabled flag on to its object.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

Scene& Component::GetScene() const {
    return _gameObject->GetScene();
}

bool Component::IsActiveAndEnabled() const {
    return _isEnabled && !_isDestroyed && _gameObject != nullptr && _gameObject->IsActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (_isEnabled == enabled) {
        return;
    }
    _isEnabled = enabled;
    // Storing the flag is enough here: WakeComponent reads it when the scene awakens or the object
    // becomes active.
    if (_gameObject == nullptr || !_gameObject->IsActiveInHierarchy() || !GetScene().IsAwake()) {
        return;
    }
    if (enabled) {
        _gameObject->NotifyEnabled(*this);
    } else {
        _gameObject->NotifyDisabled(*this);
    }
}

}  // namespace engine
