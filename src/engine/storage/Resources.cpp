/*
 * Turns resource names into paths from process-wide state: an override for that exact name comes
 * first, then the root folder joined with the name. SetRoot and SetOverride change the state under
 * the mutex, and ReadText looks the path up afresh on each call.
 */
#include "engine/storage/Resources.h"

#include <unistd.h>

#include <array>
#include <map>
#include <mutex>

#include "engine/storage/AtomicFile.h"
#include "engine/storage/ExecutableDirectory.h"

namespace engine {
namespace {

struct ResourcesState {
    std::mutex Mutex;
    std::filesystem::path Root;
    std::map<std::string, std::filesystem::path, std::less<>> Overrides;
};

ResourcesState& State() {
    static ResourcesState state;
    return state;
}

}  // namespace

void Resources::SetRoot(const std::filesystem::path& root) {
    ResourcesState& state = State();
    std::lock_guard lock(state.Mutex);
    state.Root = root;
}

std::filesystem::path Resources::Root() {
    ResourcesState& state = State();
    std::lock_guard lock(state.Mutex);
    // Worked out on first use; SetRoot with an empty path leads back here.
    if (state.Root.empty()) {
        state.Root = ExecutableDirectory() / "resources";
    }
    return state.Root;
}

std::filesystem::path Resources::PathOf(const std::string& relative) {
    {
        ResourcesState& state = State();
        std::lock_guard lock(state.Mutex);
        if (const auto it = state.Overrides.find(relative); it != state.Overrides.end()) {
            return it->second;
        }
    }
    // The lock is released by now, as it must be: Root takes the same mutex, and a std::mutex
    // cannot be locked twice by one thread.
    return Root() / relative;
}

void Resources::SetOverride(const std::string& relative, const std::filesystem::path& file) {
    ResourcesState& state = State();
    std::lock_guard lock(state.Mutex);
    if (file.empty()) {
        state.Overrides.erase(relative);
    } else {
        state.Overrides[relative] = file;
    }
}

std::optional<std::string> Resources::ReadText(const std::string& relative) {
    return AtomicFile::Read(PathOf(relative));
}

}  // namespace engine
