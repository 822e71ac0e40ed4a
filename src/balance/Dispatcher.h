#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/EngineFwd.h"

namespace zrv {

// The process's main-thread queue: any thread queues an action, the frame loop runs the queued actions
// once per frame, in queue order. Actions queued while the queue runs wait for the next frame.
class Dispatcher {
  public:
    using Action = std::function<void()>;

    static Dispatcher& Instance();

    Dispatcher();
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    // Any thread.
    void RunOnMainThread(Action action);
    // Main thread, once per frame: runs every action queued so far. Does nothing (and allocates nothing)
    // when none is queued.
    void Update();

    // Lets `engine` run Update every frame. While attached the sheet containers hand their download
    // completions to the main thread; detached (a tool without a frame loop) they complete at once.
    void Attach(engine::Engine& engine);
    void Detach(engine::Engine& engine);
    [[nodiscard]] bool IsAttached() const { return _isAttached.load(); }

  private:
    static constexpr size_t INITIAL_CAPACITY = 8;

    std::mutex _lock;
    std::vector<Action> _backlog;
    std::vector<Action> _working;
    std::atomic<bool> _isQueued{false};
    std::atomic<bool> _isAttached{false};
};

}  // namespace zrv
