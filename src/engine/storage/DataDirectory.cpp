/*
 * Holds one process-wide path behind a mutex. Initialize picks the path by precedence and hands it
 * to Set, which stores it without creating anything; Path makes the folder at the first request
 * after that. Calling Set again therefore moves the directory and has the new one created in turn.
 */
#include "engine/storage/DataDirectory.h"

#include <cstdlib>
#include <mutex>

#include "engine/log/Log.h"

namespace engine {
namespace {

struct DataDirectoryState {
    std::mutex Mutex;
    std::filesystem::path Path;
    bool IsCreated = false;
};

DataDirectoryState& State() {
    static DataDirectoryState state;
    return state;
}

// An empty variable counts as unset: with XDG_DATA_HOME empty and HOME at /home/u, the name "app"
// gives /home/u/.local/share/app. The temporary folder is the last resort.
std::filesystem::path DefaultPath(const std::string& appName) {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::filesystem::path(xdg) / appName;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / appName;
    }
    return std::filesystem::temp_directory_path() / appName;
}

}  // namespace

void DataDirectory::Initialize(const std::string& appName, const std::string& environmentVariable,
                               const std::optional<std::filesystem::path>& overridePath) {
    std::filesystem::path path;
    if (overridePath && !overridePath->empty()) {
        path = *overridePath;
    } else if (const char* env = std::getenv(environmentVariable.c_str()); env != nullptr && *env != '\0') {
        path = env;
    } else {
        path = DefaultPath(appName);
    }
    Set(path);
}

void DataDirectory::Set(const std::filesystem::path& path) {
    DataDirectoryState& state = State();
    std::lock_guard lock(state.Mutex);
    std::error_code ec;
    // Made absolute now, so a later change of the working directory cannot move the data.
    state.Path = std::filesystem::absolute(path, ec);
    if (ec) {
        state.Path = path;
    }
    state.IsCreated = false;
}

const std::filesystem::path& DataDirectory::Path() {
    DataDirectoryState& state = State();
    std::lock_guard lock(state.Mutex);
    if (state.Path.empty()) {
        state.Path = DefaultPath("engine-app");
    }
    if (!state.IsCreated) {
        std::error_code ec;
        std::filesystem::create_directories(state.Path, ec);
        if (ec) {
            Log::Error("Cannot create the data directory {}: {}", state.Path.string(), ec.message());
        }
        // Set after a failure too, so the error is logged once for a path and creation is not
        // tried again until Set.
        state.IsCreated = true;
    }
    return state.Path;
}

}  // namespace engine
