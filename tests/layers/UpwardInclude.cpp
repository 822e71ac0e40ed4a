// Compiled as if it were part of world/: it reaches up into ui/, which world/ may not see, so the build
// must fail on the include (the layers_upward_include_fails_to_compile test).
#include "ui/UiManager.h"
