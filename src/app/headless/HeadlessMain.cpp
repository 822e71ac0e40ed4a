#include "app/headless/HeadlessMain.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/desktop/DesktopMain.h"
#include "app/headless/CommandLine.h"
#include "app/headless/ExitCode.h"
#include "app/headless/HeadlessRunner.h"
#include "app/headless/NotificationList.h"
#include "app/headless/SheetOverrides.h"
#include "app/headless/TemporaryDataDirectory.h"
#include "engine/device/FileNotificationService.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/DirectoryLock.h"
#include "game/GameApplication.h"

namespace app {
namespace {

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// Plays the game for options that apply in `mode`, on the data directory already chosen.
int Play(HeadlessOptions& options, RunMode mode) {
    if (options.IsListingNotifications) {
        return PrintScheduledNotifications(
            engine::DataDirectory::Path() / engine::FileNotificationService::FILE_NAME, std::cout, std::cerr);
    }
    if (options.SheetsDirectory) {
        const SheetOverrides::Outcome sheets = SheetOverrides::Apply(*options.SheetsDirectory);
        if (!sheets.Error.empty()) {
            std::fprintf(stderr, "zorvane: --sheets: %s\n", sheets.Error.c_str());
            return 2;
        }
        for (const std::filesystem::path& sheet : sheets.Sheets) {
            engine::Log::Info("Balance sheet from {}.", sheet.string());
        }
    }
    if (options.Seed) {
        engine::Random::Seed(*options.Seed);
    }
    if (mode == RunMode::Window) {
        const int exitCode = RunDesktop(options);
        if (exitCode >= 0) {
            return exitCode;
        }
        if (options.ScreenshotPath) {
            std::fprintf(stderr, "zorvane: no window could be opened, so there is no screenshot to write.\n");
            return 1;
        }
        std::fprintf(stderr, "zorvane: no window could be opened; running headless.\n");
    } else if (mode == RunMode::HeadlessWithoutDisplay) {
        std::fprintf(
            stderr, "zorvane: no display found (DISPLAY and WAYLAND_DISPLAY are unset); running headless.\n");
    }
    options.IsHeadless = true;
    HeadlessRunner runner(options);
    return runner.Run();
}

}  // namespace

int RunMain(int argc, char** argv) {
    HeadlessOptions options;
    if (std::optional<int> exitCode = ParseCommandLine(argc, argv, options)) {
        return *exitCode;
    }
    const RunMode mode = options.IsListingNotifications ? RunMode::Notifications
                         : options.IsHeadless           ? RunMode::Headless
                         : HasDisplay()                 ? RunMode::Window
                                                        : RunMode::HeadlessWithoutDisplay;
    if (const std::optional<std::string> refusal = InapplicableOption(options, mode)) {
        std::fprintf(stderr, "zorvane: %s\n", refusal->c_str());
        return 2;
    }
    // Quiet keeps the error lines: a quiet run must still say what went wrong.
    engine::Log::SetStderrErrorsOnly(options.IsQuiet);
    engine::Log::SetStderrDebugEnabled(options.IsVerbose);
    // A file past the size limit (ulimit -f) is then a write error the game reports, not its end.
    std::signal(SIGXFSZ, SIG_IGN);
    std::unique_ptr<TemporaryDataDirectory> newGame;
    if (options.IsNewGame) {
        std::string error;
        newGame = TemporaryDataDirectory::Create(&error);
        if (!newGame) {
            std::fprintf(stderr, "zorvane: --new-game: cannot make a data directory: %s\n", error.c_str());
            return 1;
        }
        options.DataDirectory = newGame->Path().string();
        engine::Log::Info("A new game in {} (removed when the game ends).", newGame->Path().string());
    }
    engine::DataDirectory::Initialize(
        "zorvane", "ZRV_DATA_DIR",
        options.DataDirectory ? std::optional<std::filesystem::path>(*options.DataDirectory) : std::nullopt);
    // One game per data directory: a second one would overwrite the first one's progress. Listing the
    // reminders only reads.
    std::optional<long> holder;
    engine::Result<std::unique_ptr<engine::DirectoryLock>> lock =
        mode == RunMode::Notifications
            ? engine::Result<std::unique_ptr<engine::DirectoryLock>>(nullptr)
            : engine::DirectoryLock::Acquire(engine::DataDirectory::Path(), &holder);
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
    // A save or settings file that exists but may not be read would be written over by the first save.
    if (mode != RunMode::Notifications) {
        if (const engine::Result<void> readable =
                zrv::GameApplication::CheckDataFilesReadable(engine::DataDirectory::Path());
            !readable) {
            std::fprintf(stderr,
                         "zorvane: %s. Not starting, so that it is not written over: give this user read "
                         "access to it or move it away.\n",
                         readable.Error().c_str());
            return static_cast<int>(ExitCode::DataFileUnreadable);
        }
    }
    // The game, and with it the portfolio's last save, ends inside Play: before the lock is let go and
    // before a new game's folder is removed.
    const int exitCode = Play(options, mode);
    return exitCode;
}

}  // namespace app
