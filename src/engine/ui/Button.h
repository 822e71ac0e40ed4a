#pragma once

#include "engine/reactive/CallbackList.h"
#include "engine/scene/Component.h"

namespace engine {

// A pressable widget. The desktop front end calls Press() for a click on it; headless code and tests call
// it directly. OnClick callbacks run synchronously on the main thread, in the order they were added, and
// may add or remove callbacks (or destroy the button's object: destruction is deferred).
class Button : public Component {
  public:
    CallbackList<>& OnClick() { return _onClick; }

    [[nodiscard]] bool IsInteractable() const { return _isInteractable; }
    void SetInteractable(bool interactable) { _isInteractable = interactable; }
    // Interactable, active, enabled and not switched off by a canvas group above it.
    [[nodiscard]] bool CanBePressed() const;

    // Runs OnClick when the button can be pressed; returns whether it ran.
    bool Press();

  private:
    CallbackList<> _onClick;
    bool _isInteractable = true;
};

}  // namespace engine
