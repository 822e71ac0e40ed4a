#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/scene/Template.h"
#include "ui/UiViewPrefab.h"

namespace zrv {

// The window manager's shipped templates: each element kind's layout from resources/ui/ with its scene
// data (modal flag, speeds, pictures).
namespace UiViewPrefabs {

inline constexpr float INVESTMENT_BUTTON_DESCENT_SPEED = 300.0f;
inline constexpr float INVESTMENT_BUTTON_SIDEWAYS_SPEED = 1.5f;
// Location panels the global map's template holds; more locations get copies of the first.
inline constexpr int GLOBAL_MAP_TEMPLATE_PANELS = 3;
// The switch handle's pictures (plain colours the front end draws).
inline constexpr const char* SWITCH_OFF_PICTURE = "#9E9E9E";
inline constexpr const char* SWITCH_ON_PICTURE = "#4CAF50";

// One template per kind whose layout loads; a missing or faulty layout is logged by the loader and
// left out (showing that kind then logs "There is NO window with type ...").
std::vector<UiViewPrefab> LoadShipped();

// A location panel: the layout with a LocationPanel on its root.
engine::Template LocationPanelTemplate(engine::Template layout);
// The picture of each shipped location icon.
std::map<std::string, std::string> LocationIconPictures();

}  // namespace UiViewPrefabs

}  // namespace zrv
