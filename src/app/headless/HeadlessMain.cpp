#include "app/headless/HeadlessMain.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/desktop/DesktopMain.h"
#include "app/headless/CommandLine.h"
#include "app/headless/HeadlessRunner.h"
#include "app/headless/NotificationList.h"
#include "engine/device/FileNotificationService.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/storage/DataDirectory.h"
#include "game/GameApplication.h"

namespace app {
namespace {

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

}  // namespace

int RunMain(int argc, char** argv) {
    HeadlessOptions options;
    if (std::optional<int> exitCode = ParseCommandLine(argc, argv, options)) {
        return *exitCode;
    }
    engine::Log::SetStderrEnabled(!options.IsQuiet);
    engine::DataDirectory::Initialize(
        "zorvane", "ZRV_DATA_DIR",
        options.DataDirectory ? std::optional<std::filesystem::path>(*options.DataDirectory) : std::nullopt);
    if (options.IsListingNotifications) {
        return PrintScheduledNotifications(
            engine::DataDirectory::Path() / engine::FileNotificationService::FILE_NAME, std::cout, std::cerr);
    }
    if (const engine::Result<void> readable =
            zrv::GameApplication::CheckDataFilesReadable(engine::DataDirectory::Path());
        !readable) {
        std::fprintf(stderr,
                     "zorvane: %s. Not starting, so that it is not written over: give this user read access "
                     "to it or move it away.\n",
                     readable.Error().c_str());
        return EXIT_DATA_UNREADABLE;
    }
    if (options.Seed) {
        engine::Random::Seed(*options.Seed);
    }
    if (!options.IsHeadless) {
        if (HasDisplay()) {
            const int exitCode = RunDesktop(options);
            if (exitCode >= 0) {
                return exitCode;
            }
            std::fprintf(stderr, "zorvane: no window could be opened; running headless.\n");
        } else {
            std::fprintf(
                stderr,
                "zorvane: no display found (DISPLAY and WAYLAND_DISPLAY are unset); running headless.\n");
        }
        options.IsHeadless = true;
    }
    HeadlessRunner runner(options);
    return runner.Run();
}

}  // namespace app
