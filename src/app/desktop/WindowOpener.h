#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
}

namespace app {

// Opens one of the game's windows or effects by name on a running main scene, with a plausible setup and
// callbacks that do nothing, or picks a track camera: for screenshots and for designers looking at a layout
// or a view (`--window`, `--camera`), and for the desktop tests. The names are those of Names().
class WindowOpener {
  public:
    // level-up, level-up-effect, money-effect, booster, investment, investment-button, welcome-back, map,
    // rate-us, settings, cheats, video.
    static const std::vector<std::string>& Names();
    // False when the name is unknown or the scene is not the main scene (no window manager yet).
    static bool Open(engine::Scene& scene, std::string_view name);
    // Switches the racing view to camera `number` (1 = the track's first) as the camera button does; false
    // when the scene is not the main scene.
    static bool SelectCamera(engine::Scene& scene, int number);
};

}  // namespace app
