#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/reactive/Subscription.h"

namespace engine {

// Game-time timers, per-frame ticks and watchers, and next-frame calls, all run by the frame loop on the
// main thread. Game time stops while the application is paused (the loop does not run them). Callbacks
// may schedule or cancel anything, themselves included; what is added during a phase first runs in the
// next frame's phase.
class Scheduler {
  public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls `callback` once, `seconds` of game time from now.
    [[nodiscard]] Subscription After(float seconds, std::function<void()> callback);
    // Calls `callback` every `period` seconds of game time; the first call one period from now.
    [[nodiscard]] Subscription Every(float period, std::function<void()> callback);
    // Calls `callback` once, in the next-frame phase of the next frame: never in the frame that queued it.
    // Queued outside a frame (during composition), it runs in the coming frame.
    [[nodiscard]] Subscription NextFrame(std::function<void()> callback);
    // Calls `callback(dt)` every frame, in the tick phase.
    [[nodiscard]] Subscription EveryFrame(std::function<void(float)> callback);

    // Watches a value once per frame (tick phase): the first check delivers the current value, later
    // checks deliver it whenever it differs from the last value delivered.
    template <typename T>
    [[nodiscard]] Subscription Watch(std::function<T()> getter, std::function<void(const T&)> onChanged) {
        auto last = std::make_shared<std::optional<T>>();
        return EveryFrame([getter = std::move(getter), onChanged = std::move(onChanged), last](float) {
            T current = getter();
            if (!last->has_value() || !(**last == current)) {
                *last = current;
                onChanged(current);
            }
        });
    }

    // Frame phases, called by the loop in this order; BeginFrame at the start of every frame.
    void BeginFrame();
    void RunTicks(float dt);
    void RunTimers(float dt);
    void RunNextFrameCalls();

    size_t TimerCount() const;
    size_t TickCount() const;
    size_t PendingNextFrameCount() const;

  private:
    struct Timer;
    struct Tick;
    struct Call;
    struct State;
    std::shared_ptr<State> _state;
};

}  // namespace engine
