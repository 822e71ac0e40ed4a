/*
 * Writes a location's name and progress into child widgets, which are looked up once, by injection
 * or by the first setter call if that comes earlier.
 */
#include "ui/hud/LocationProgressPanel.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UiWidgets.h"
#include "ui/hud/HudTexts.h"

namespace zrv {

void LocationProgressPanel::InjectDependencies(engine::Container& /*container*/) {
    FindWidgets();
}

void LocationProgressPanel::FindWidgets() {
    if (_isFound) {
        return;
    }
    // Set before the lookups, so a widget the layout lacks stays null and is not searched for
    // again.
    _isFound = true;
    _locationName = UiWidgets::Find<engine::Text>(GetGameObject(), LOCATION_NAME);
    _progressBarFill = UiWidgets::Find<engine::Image>(GetGameObject(), PROGRESS_BAR_FILL);
    _progressText = UiWidgets::Find<engine::Text>(GetGameObject(), PROGRESS_TEXT);
}

void LocationProgressPanel::SetLocationName(const std::string& text) {
    FindWidgets();
    if (_locationName != nullptr) {
        _locationName->SetText(text);
    }
}

// A progress of 0.5 fills half the bar and writes 0.5 × 5 = 2.5 stars, shown as "2.50".
void LocationProgressPanel::SetLocationProgress(float progress) {
    FindWidgets();
    if (_progressBarFill != nullptr) {
        _progressBarFill->SetFillAmount(progress);
    }
    if (_progressText != nullptr) {
        _progressText->SetText(HudTexts::TwoDecimals(progress * static_cast<float>(STARS)));
    }
}

}  // namespace zrv
