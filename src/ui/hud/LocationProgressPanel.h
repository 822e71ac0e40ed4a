#pragma once

#include <string>

#include "engine/EngineFwd.h"
#include "engine/scene/Component.h"

namespace zrv {

// The current location's name and its progress as a bar and as stars (five for a finished location).
class LocationProgressPanel : public engine::Component {
  public:
    static constexpr const char* LOCATION_NAME = "LocationName";
    static constexpr const char* PROGRESS_BAR_FILL = "ProgressBar/Fill";
    static constexpr const char* PROGRESS_TEXT = "ProgressText";
    // Stars of a finished location.
    static constexpr int STARS = 5;

    void InjectDependencies(engine::Container& container) override;

    void SetLocationName(const std::string& text);
    // `progress` 0 to 1: the bar's fill, and progress × 5 stars with two decimals.
    void SetLocationProgress(float progress);

  private:
    void FindWidgets();

    engine::Text* _locationName = nullptr;
    engine::Image* _progressBarFill = nullptr;
    engine::Text* _progressText = nullptr;
    bool _isFound = false;
};

}  // namespace zrv
