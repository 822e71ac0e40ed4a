#pragma once

#include <optional>
#include <string>

#include "app/headless/HeadlessOptions.h"
#include "game/GameApplication.h"

namespace app {

// Parses argv into `options`. Returns an exit code when the program should stop now (--help and
// --version: 0; a bad or unknown option: 2, with a message on stderr), none to go on.
std::optional<int> ParseCommandLine(int argc, char** argv, HeadlessOptions& options);

// How a run goes: in a window, headless (asked for, or without a display to open a window on), or only
// listing the scheduled notifications.
enum class RunMode { Window, Headless, HeadlessWithoutDisplay, Notifications };

// Why the first option given that cannot apply in `mode` is refused (a sentence for the user); none when
// every option given applies. The caller stops with exit code 2 rather than ignore it.
std::optional<std::string> InapplicableOption(const HeadlessOptions& options, RunMode mode);

// How the game is launched for these options, by the headless or the desktop front end.
zrv::GameLaunchOptions LaunchOptionsFor(const HeadlessOptions& options, bool isHeadless);

}  // namespace app
