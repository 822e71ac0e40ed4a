#pragma once

namespace app {

// The exit code of a game that does not start because a file holding the player's progress or settings
// exists but may not be read: starting would write over it.
inline constexpr int EXIT_DATA_UNREADABLE = 5;

// Parses the command line and runs the game (headless when asked or when there is no display).
int RunMain(int argc, char** argv);

}  // namespace app
