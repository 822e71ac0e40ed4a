#include "app/headless/HeadlessMain.h"

#include <cstdio>

namespace app {

int RunMain(int /*argc*/, char** /*argv*/) {
    std::puts("zorvane: the game is being built");
    return 0;
}

}  // namespace app
