#pragma once

#include <functional>
#include <string>

#include "engine/EngineFwd.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace zrv {

// One location on the global map: picture, name, upgrade progress, and either the open section with the
// go-to button or the locked section with the opening level. Main thread only.
class LocationPanel final : public engine::Component {
  public:
    // Widget paths below the panel's root.
    static constexpr const char* NORMAL_BACK = "NormalBack";
    static constexpr const char* LOCKED_BACK = "LockedBack";
    static constexpr const char* LOCATION_ICON = "Icon";
    static constexpr const char* LOCATION_NAME_TEXT = "Name";
    static constexpr const char* LOCATION_PROGRESS = "Progress";
    static constexpr const char* PROGRESS_BAR = "Progress/Fill";
    static constexpr const char* OPEN_LOCATION_SECTION = "OpenSection";
    // Inside the open section, so a locked location cannot be chosen.
    static constexpr const char* GO_TO_LOCATION_BUTTON = "OpenSection/GoToButton";
    static constexpr const char* LOCATION_LOCKED_SECTION = "LockedSection";
    static constexpr const char* LOCATION_OPEN_LEVEL_TEXT = "LockedSection/OpenLevelText";

    // Opacities of a locked location's picture and name.
    static constexpr float LOCKED_ICON_ALPHA = 0.196f;
    static constexpr float LOCKED_NAME_ALPHA = 0.5f;

    // Finds the widgets; false when the panel's layout lacks one.
    [[nodiscard]] bool FindWidgets();
    // Wires the go-to button.
    void Start() override;

    // Called when the go-to button is pressed; the map attaches the choice of this panel's location.
    std::function<void()> OnGoToLocationClick;

    void SetLocationAvailable(bool isAvailable);
    void SetLocationIcon(const std::string& picture);
    void SetLocationName(const std::string& text);
    // 0 to 1.
    void SetLocationProgress(float progress);
    void SetLocationOpeningLevel(int level);

  private:
    engine::Text* _locationNameText = nullptr;
    engine::Image* _locationIcon = nullptr;
    engine::Button* _goToLocationButton = nullptr;
    engine::Image* _progressBar = nullptr;
    engine::Text* _locationOpenLevelText = nullptr;
    engine::GameObject* _openLocationSection = nullptr;
    engine::GameObject* _normalBack = nullptr;
    engine::GameObject* _locationProgress = nullptr;
    engine::GameObject* _locationLockedSection = nullptr;
    engine::GameObject* _lockedBack = nullptr;
    engine::Subscription _goToClick;
};

}  // namespace zrv
