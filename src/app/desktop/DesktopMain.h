#pragma once

#include "app/headless/HeadlessOptions.h"

namespace app {

// The desktop front end: a window with the world and every canvas, wall-clock frames, minimise or focus
// loss as an application pause, close as quit. Returns the exit code, or -1 when no window could be
// opened (the caller then runs headless).
int RunDesktop(const HeadlessOptions& options);

}  // namespace app
