#include "app/headless/HeadlessMain.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/desktop/DesktopMain.h"
#include "app/headless/CommandLine.h"
#include "app/headless/ExitCode.h"
#include "app/headless/HeadlessRunner.h"
#include "app/headless/NotificationList.h"
#include "engine/device/FileNotificationService.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/DirectoryLock.h"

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
    // Quiet keeps the error lines: a quiet run must still say what went wrong.
    engine::Log::SetStderrErrorsOnly(options.IsQuiet);
    // A file past the size limit (ulimit -f) is then a write error the game reports, not its end.
    std::signal(SIGXFSZ, SIG_IGN);
    engine::DataDirectory::Initialize(
        "zorvane", "ZRV_DATA_DIR",
        options.DataDirectory ? std::optional<std::filesystem::path>(*options.DataDirectory) : std::nullopt);
    if (options.IsListingNotifications) {
        return PrintScheduledNotifications(
            engine::DataDirectory::Path() / engine::FileNotificationService::FILE_NAME, std::cout, std::cerr);
    }
    // One game per data directory: a second one would overwrite the first one's progress.
    std::optional<long> holder;
    engine::Result<std::unique_ptr<engine::DirectoryLock>> lock =
        engine::DirectoryLock::Acquire(engine::DataDirectory::Path(), &holder);
    if (!lock) {
        if (holder) {
            std::fprintf(stderr,
                         "zorvane: another game is running on the data directory %s%s; close it, or start "
                         "this one with another --data-dir.\n",
                         engine::DataDirectory::Path().c_str(),
                         *holder > 0 ? (" (process " + std::to_string(*holder) + ")").c_str() : "");
            return static_cast<int>(ExitCode::DataDirectoryInUse);
        }
        std::fprintf(stderr, "zorvane: cannot use the data directory: %s\n", lock.Error().c_str());
        return static_cast<int>(ExitCode::DataDirectoryUnusable);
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
