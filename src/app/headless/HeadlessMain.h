#pragma once

namespace app {

// Parses the command line and runs the game (headless when asked or when there is no display).
int RunMain(int argc, char** argv);

}  // namespace app
