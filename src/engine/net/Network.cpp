/*
 * Holds the process-wide downloader and probe as function-local statics, built on first use. A
 * mutex guards the probe pointer.
 */
#include "engine/net/Network.h"

#include <mutex>

#include "engine/net/InterfaceReachability.h"

namespace engine {
namespace {

struct NetworkState {
    std::mutex Mutex;
    std::shared_ptr<const IReachability> Reachability = std::make_shared<InterfaceReachability>();
};

NetworkState& State() {
    static NetworkState state;
    return state;
}

}  // namespace

HttpDownloader& Network::Downloader() {
    static HttpDownloader downloader;
    return downloader;
}

// Returns a shared copy, so a caller can go on using its probe after SetReachability replaces it.
std::shared_ptr<const IReachability> Network::Reachability() {
    NetworkState& state = State();
    std::lock_guard lock(state.Mutex);
    return state.Reachability;
}

void Network::SetReachability(std::shared_ptr<const IReachability> reachability) {
    NetworkState& state = State();
    std::lock_guard lock(state.Mutex);
    // Null never gets stored, so callers need no check.
    state.Reachability = reachability ? std::move(reachability) : std::make_shared<InterfaceReachability>();
}

}  // namespace engine
