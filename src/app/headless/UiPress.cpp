/*
 * Turns a path below a root object into a button press: At resolves the path and its Button
 * component and passes it on to Button, which does the checks and the counting. A path that leads
 * nowhere gives false.
 */
#include "app/headless/UiPress.h"

#include "app/headless/AutoplayCounters.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiLayoutLoader.h"

namespace app {

bool UiPress::At(engine::GameObject& root, const char* path, AutoplayCounters& counters) {
    engine::GameObject* object = engine::UiLayoutLoader::Find(root, path);
    engine::Button* button = object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
    return button != nullptr && Button(*button, counters);
}

bool UiPress::Button(engine::Button& button, AutoplayCounters& counters) {
    // Press comes last, so a hidden or blocked button is never pressed, and a press that reports
    // false is not counted.
    if (!button.GetGameObject().IsActiveInHierarchy() || !button.CanBePressed() || !button.Press()) {
        return false;
    }
    ++counters.Presses;
    return true;
}

bool UiPress::IsShown(engine::GameObject& root, const char* path) {
    const engine::GameObject* object = engine::UiLayoutLoader::Find(root, path);
    return object != nullptr && object->IsActiveInHierarchy();
}

}  // namespace app
