#pragma once

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace app {

struct AutoplayCounters;

// Presses as a player makes them: only on a button that is shown and can be pressed now. Each press that
// runs is counted.
class UiPress {
  public:
    // The button widget at `path` below `root`.
    [[nodiscard]] static bool At(engine::GameObject& root, const char* path, AutoplayCounters& counters);
    [[nodiscard]] static bool Button(engine::Button& button, AutoplayCounters& counters);
    // Whether the object at `path` below `root` is shown.
    [[nodiscard]] static bool IsShown(engine::GameObject& root, const char* path);
};

}  // namespace app
