#pragma once

#include <optional>

#include "app/headless/HeadlessOptions.h"
#include "game/GameApplication.h"

namespace app {

// Parses argv into `options`. Returns an exit code when the program should stop now (--help and
// --version: 0; a bad or unknown option: 2, with a message on stderr), none to go on.
std::optional<int> ParseCommandLine(int argc, char** argv, HeadlessOptions& options);

// How the game is launched for these options, by the headless or the desktop front end.
zrv::GameLaunchOptions LaunchOptionsFor(const HeadlessOptions& options, bool isHeadless);

}  // namespace app
