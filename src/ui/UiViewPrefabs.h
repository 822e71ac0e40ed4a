#pragma once

#include <vector>

#include "ui/UiViewPrefab.h"

namespace zrv {

// The window manager's shipped templates: each element kind's layout from resources/ui/ with its scene
// data (modal flag, speeds, pictures).
class UiViewPrefabs {
  public:
    static constexpr float INVESTMENT_BUTTON_DESCENT_SPEED = 300.0f;
    static constexpr float INVESTMENT_BUTTON_SIDEWAYS_SPEED = 1.5f;

    // One template per kind whose layout loads; a missing or faulty layout is logged by the loader and
    // left out (showing that kind then logs "There is NO window with type ...").
    static std::vector<UiViewPrefab> LoadShipped();
};

}  // namespace zrv
