/*
 * Runs callbacks after a delay, at a period, on each frame or in the next frame. Each registration
 * appends an entry under a fresh id and returns a Subscription whose function marks that entry
 * dead; the Run methods skip dead entries and remove them only outside the loop that calls back.
 * That split lets a callback register or cancel entries, its own included, while a list is being
 * walked. BeginFrame has to advance the frame counter before RunNextFrameCalls finds the calls
 * queued earlier.
 */
#include "engine/time/Scheduler.h"

#include <algorithm>

namespace engine {

struct Scheduler::Timer {
    uint64_t Id;
    float Remaining;
    float Period;  // 0 for one-shot
    std::function<void()> Fn;
    bool IsAlive = true;
};

struct Scheduler::Tick {
    uint64_t Id;
    std::function<void(float)> Fn;
    bool IsAlive = true;
};

struct Scheduler::Call {
    uint64_t Id;
    uint64_t QueuedInFrame;
    std::function<void()> Fn;
    bool IsAlive = true;
};

struct Scheduler::State {
    uint64_t NextId = 1;
    uint64_t Frame = 0;
    // Stable addresses: a running callback may add entries and grow the vectors.
    std::vector<std::unique_ptr<Timer>> Timers;
    std::vector<std::unique_ptr<Tick>> Ticks;
    std::vector<std::unique_ptr<Call>> Calls;
    std::vector<std::unique_ptr<Call>> RunningCalls;

    template <typename V>
    static void Kill(V& list, uint64_t id) {
        for (auto& e : list) {
            if (e->Id == id) {
                e->IsAlive = false;  // the callable is freed at compaction: it may be running right now
                return;
            }
        }
    }
};

namespace {

template <typename V>
void CompactDead(V& list) {
    std::erase_if(list, [](const auto& e) { return !e->IsAlive; });
}

}  // namespace

Scheduler::Scheduler() : _state(std::make_shared<State>()) {}

Scheduler::~Scheduler() = default;

Subscription Scheduler::After(float seconds, std::function<void()> callback) {
    const uint64_t id = _state->NextId++;
    _state->Timers.push_back(std::make_unique<Timer>(Timer{id, seconds, 0.0f, std::move(callback)}));
    // Weak, so a Subscription may outlive the scheduler: its function then finds no state and does
    // nothing.
    std::weak_ptr<State> weak = _state;
    return Subscription([weak, id] {
        if (auto s = weak.lock()) {
            State::Kill(s->Timers, id);
        }
    });
}

Subscription Scheduler::Every(float period, std::function<void()> callback) {
    const uint64_t id = _state->NextId++;
    // A period of 0 would mark the timer as one-shot, so zero and negative periods become a tiny
    // positive one.
    const float p = period > 0.0f ? period : 1e-6f;
    _state->Timers.push_back(std::make_unique<Timer>(Timer{id, p, p, std::move(callback)}));
    std::weak_ptr<State> weak = _state;
    return Subscription([weak, id] {
        if (auto s = weak.lock()) {
            State::Kill(s->Timers, id);
        }
    });
}

Subscription Scheduler::NextFrame(std::function<void()> callback) {
    const uint64_t id = _state->NextId++;
    _state->Calls.push_back(std::make_unique<Call>(Call{id, _state->Frame, std::move(callback)}));
    std::weak_ptr<State> weak = _state;
    return Subscription([weak, id] {
        if (auto s = weak.lock()) {
            // The call may have moved to the running list already. Ids are shared by all lists, so
            // the other Kill cannot hit a stranger.
            State::Kill(s->Calls, id);
            State::Kill(s->RunningCalls, id);
        }
    });
}

Subscription Scheduler::EveryFrame(std::function<void(float)> callback) {
    const uint64_t id = _state->NextId++;
    _state->Ticks.push_back(std::make_unique<Tick>(Tick{id, std::move(callback)}));
    std::weak_ptr<State> weak = _state;
    return Subscription([weak, id] {
        if (auto s = weak.lock()) {
            State::Kill(s->Ticks, id);
        }
    });
}

void Scheduler::RunTicks(float dt) {
    // Keeps the state alive if a callback destroys the scheduler; from here on only this copy is
    // used.
    std::shared_ptr<State> keep = _state;
    // Fixed before the loop, so a tick added by a callback first runs at the next RunTicks.
    const size_t count = keep->Ticks.size();
    for (size_t i = 0; i < count; ++i) {
        Tick* tick = keep->Ticks[i].get();
        if (tick->IsAlive) {
            tick->Fn(dt);
        }
    }
    CompactDead(keep->Ticks);
}

void Scheduler::RunTimers(float dt) {
    std::shared_ptr<State> keep = _state;
    const size_t count = keep->Timers.size();
    for (size_t i = 0; i < count; ++i) {
        Timer* timer = keep->Timers[i].get();
        if (!timer->IsAlive) {
            continue;
        }
        timer->Remaining -= dt;
        // A long frame is caught up: with Period 0.5, Remaining 0.5 and dt 1.2, Remaining goes to
        // -0.7, then -0.2 and 0.3, so the callback runs twice. IsAlive is tested each time, so
        // cancelling in the callback stops the rest.
        while (timer->IsAlive && timer->Remaining <= 0.0f) {
            if (timer->Period <= 0.0f) {
                // Dead before it runs, and moved to a local so that what it captured is freed as
                // soon as it returns.
                timer->IsAlive = false;
                auto fn = std::move(timer->Fn);
                timer->Fn = nullptr;
                fn();
                break;
            }
            timer->Remaining += timer->Period;
            timer->Fn();
        }
    }
    CompactDead(keep->Timers);
}

void Scheduler::BeginFrame() {
    ++_state->Frame;
}

void Scheduler::RunNextFrameCalls() {
    std::shared_ptr<State> keep = _state;
    // Only calls queued in an earlier frame are due; those queued during this frame (by Update, a timer or
    // another next-frame call) wait for the next one.
    keep->RunningCalls.clear();
    for (auto& call : keep->Calls) {
        // Queued in frame 4, a call is due once Frame is 5. The move leaves a null in Calls, which
        // the erase below removes before any callback runs.
        if (call->IsAlive && call->QueuedInFrame < keep->Frame) {
            keep->RunningCalls.push_back(std::move(call));
        }
    }
    std::erase_if(keep->Calls, [](const std::unique_ptr<Call>& c) { return c == nullptr || !c->IsAlive; });
    for (size_t i = 0; i < keep->RunningCalls.size(); ++i) {
        Call* call = keep->RunningCalls[i].get();
        if (call->IsAlive) {
            call->IsAlive = false;
            auto fn = std::move(call->Fn);
            call->Fn = nullptr;
            fn();
        }
    }
    keep->RunningCalls.clear();
}

// Dead timers can linger until RunTimers compacts the list, so its size alone could be too high.
size_t Scheduler::TimerCount() const {
    return static_cast<size_t>(std::count_if(_state->Timers.begin(), _state->Timers.end(),
                                             [](const auto& t) { return t->IsAlive; }));
}

size_t Scheduler::TickCount() const {
    return static_cast<size_t>(
        std::count_if(_state->Ticks.begin(), _state->Ticks.end(), [](const auto& t) { return t->IsAlive; }));
}

// Calls already moved to the running list are not counted, so a count taken inside a next-frame
// callback covers later frames only.
size_t Scheduler::PendingNextFrameCount() const {
    return static_cast<size_t>(
        std::count_if(_state->Calls.begin(), _state->Calls.end(), [](const auto& t) { return t->IsAlive; }));
}

}  // namespace engine
