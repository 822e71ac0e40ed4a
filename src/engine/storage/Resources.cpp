#include "engine/storage/Resources.h"

#include <mutex>

#include "engine/storage/AtomicFile.h"
#include "engine/storage/ExecutableDirectory.h"

namespace engine {
namespace {

struct ResourcesState {
    std::mutex Mutex;
    std::filesystem::path Root;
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
    if (state.Root.empty()) {
        state.Root = ExecutableDirectory() / "resources";
    }
    return state.Root;
}

std::filesystem::path Resources::PathOf(const std::string& relative) {
    return Root() / relative;
}

std::optional<std::string> Resources::ReadText(const std::string& relative) {
    return AtomicFile::Read(PathOf(relative));
}

}  // namespace engine
