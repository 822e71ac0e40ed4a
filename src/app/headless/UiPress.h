#pragma once

#include "engine/EngineFwd.h"

namespace app {

struct AutoplayCounters;

// Presses as a player makes them: only on a button that is shown and can be pressed now. Each press that
// runs is counted.
namespace UiPress {

// The button widget at `path` below `root`.
[[nodiscard]] bool At(engine::GameObject& root, const char* path, AutoplayCounters& counters);
[[nodiscard]] bool Button(engine::Button& button, AutoplayCounters& counters);
// Whether the object at `path` below `root` is shown.
[[nodiscard]] bool IsShown(engine::GameObject& root, const char* path);

}  // namespace UiPress

}  // namespace app
