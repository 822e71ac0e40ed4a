/*
 * Moves work from any thread to the frame loop through two lists: callers append to the backlog
 * under the lock, and Update swaps it with the empty working list and runs the actions unlocked.
 * An action can therefore queue another without deadlock.
 */
#include "balance/Dispatcher.h"

#include "engine/core/Engine.h"

namespace zrv {

Dispatcher& Dispatcher::Instance() {
    static Dispatcher dispatcher;
    return dispatcher;
}

Dispatcher::Dispatcher() {
    _backlog.reserve(INITIAL_CAPACITY);
    _working.reserve(INITIAL_CAPACITY);
}

void Dispatcher::RunOnMainThread(Action action) {
    std::lock_guard lock(_lock);
    _backlog.push_back(std::move(action));
    _isQueued = true;
}

void Dispatcher::Update() {
    // Checked without the lock to keep idle frames cheap; an action queued just afterwards waits
    // for the next call.
    if (!_isQueued.load()) {
        return;
    }
    {
        std::lock_guard lock(_lock);
        std::swap(_backlog, _working);
        _isQueued = false;
    }
    // Empty the working list even when an action throws, so no action runs twice.
    struct ClearOnExit {
        std::vector<Action>& List;
        ~ClearOnExit() { List.clear(); }
    } clear{_working};
    for (Action& action : _working) {
        action();
    }
}

void Dispatcher::Attach(engine::Engine& engine) {
    engine.SetMainThreadDispatcher([this] { Update(); });
    _isAttached = true;
}

void Dispatcher::Detach(engine::Engine& engine) {
    engine.SetMainThreadDispatcher(nullptr);
    _isAttached = false;
}

}  // namespace zrv
