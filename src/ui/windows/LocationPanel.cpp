/*
 * Finds the widgets of one map panel and writes a location's state into them. The setters
 * dereference the widget pointers without checking, so FindWidgets must have returned true before
 * any of them is called. Start needs no such preparation, as it runs the lookup itself when the
 * button is still unknown.
 */
#include "ui/windows/LocationPanel.h"

#include <fmt/format.h>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayoutLoader.h"
#include "ui/UiWidgets.h"

namespace zrv {

bool LocationPanel::FindWidgets() {
    engine::GameObject& root = GetGameObject();
    _locationNameText = UiWidgets::Find<engine::Text>(root, LOCATION_NAME_TEXT);
    _locationIcon = UiWidgets::Find<engine::Image>(root, LOCATION_ICON);
    _goToLocationButton = UiWidgets::Find<engine::Button>(root, GO_TO_LOCATION_BUTTON);
    _progressBar = UiWidgets::Find<engine::Image>(root, PROGRESS_BAR);
    _locationOpenLevelText = UiWidgets::Find<engine::Text>(root, LOCATION_OPEN_LEVEL_TEXT);
    _openLocationSection = engine::UiLayoutLoader::Find(root, OPEN_LOCATION_SECTION);
    _normalBack = engine::UiLayoutLoader::Find(root, NORMAL_BACK);
    _locationProgress = engine::UiLayoutLoader::Find(root, LOCATION_PROGRESS);
    _locationLockedSection = engine::UiLayoutLoader::Find(root, LOCATION_LOCKED_SECTION);
    _lockedBack = engine::UiLayoutLoader::Find(root, LOCKED_BACK);
    return _locationNameText != nullptr && _locationIcon != nullptr && _goToLocationButton != nullptr &&
           _progressBar != nullptr && _locationOpenLevelText != nullptr && _openLocationSection != nullptr &&
           _normalBack != nullptr && _locationProgress != nullptr && _locationLockedSection != nullptr &&
           _lockedBack != nullptr;
}

void LocationPanel::Start() {
    // A known button means the lookup has already run, so it is not repeated. If the late lookup
    // fails, the panel stays without a click handler.
    if (_goToLocationButton == nullptr && !FindWidgets()) {
        return;
    }
    // The callback is read at the moment of the press, so it may be assigned or replaced before or
    // after Start; an empty one is skipped.
    _goToClick = _goToLocationButton->OnClick().Add([this] {
        if (OnGoToLocationClick) {
            OnGoToLocationClick();
        }
    });
}

// Sets both groups of objects and both tints on every call, so a panel can be switched in either
// direction and repeatedly. The tint stays white and only the opacity changes.
void LocationPanel::SetLocationAvailable(bool isAvailable) {
    _openLocationSection->SetActive(isAvailable);
    _normalBack->SetActive(isAvailable);
    _locationProgress->SetActive(isAvailable);
    _locationLockedSection->SetActive(!isAvailable);
    _lockedBack->SetActive(!isAvailable);
    _locationIcon->SetColor(engine::Color(1.0f, 1.0f, 1.0f, isAvailable ? 1.0f : LOCKED_ICON_ALPHA));
    _locationNameText->SetColor(engine::Color(1.0f, 1.0f, 1.0f, isAvailable ? 1.0f : LOCKED_NAME_ALPHA));
}

void LocationPanel::SetLocationIcon(const std::string& picture) {
    _locationIcon->SetSpriteName(picture);
}

void LocationPanel::SetLocationName(const std::string& text) {
    _locationNameText->SetText(text);
}

// Passed on without clamping here: 0.25 asks for a quarter of the bar.
void LocationPanel::SetLocationProgress(float progress) {
    _progressBar->SetFillAmount(progress);
}

void LocationPanel::SetLocationOpeningLevel(int level) {
    _locationOpenLevelText->SetText(fmt::format("LEVEL {}", level));
}

}  // namespace zrv
