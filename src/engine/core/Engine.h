#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/input/PointerInput.h"
#include "engine/reactive/CallbackList.h"
#include "engine/time/Scheduler.h"

namespace engine {

// The frame loop. One Frame(dt) does, in order: pending Start calls; fixed steps from an accumulator
// (FixedUpdate of every component, then the scene systems: physics step with its collision and trigger
// callbacks); Update; per-frame ticks and watchers; timers; next-frame calls; LateUpdate; the main-thread
// dispatcher; end-of-frame hooks; deferred destruction; a pending scene switch. Game time stops while the
// application is paused. The desktop feeds wall time, headless a simulated dt, tests step it by hand.
// One engine is current per process (Instance()); constructing one makes it current.
class Engine {
  public:
    static constexpr float FIXED_DELTA_TIME = 0.02f;
    // At most this many fixed steps per frame: a long stall does not spiral.
    static constexpr int MAX_FIXED_STEPS_PER_FRAME = 8;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Instance();
    [[nodiscard]] static bool HasInstance();

    void Frame(float dt);

    Scheduler& GetScheduler() { return _scheduler; }
    SceneManager& Scenes() { return _scenes; }
    Scene* ActiveScene() const { return _scenes.ActiveScene(); }
    // The primary pointer: the front end feeds it, every frame takes its events of that frame.
    PointerInput& Pointer() { return _pointer; }

    // Game time in seconds since the engine started (stops while paused).
    double Time() const { return _time; }
    float DeltaTime() const { return _deltaTime; }
    uint64_t FrameCount() const { return _frameCount; }
    // Fixed steps run so far.
    uint64_t FixedStepCount() const { return _fixedStepCount; }

    int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }

    // Application lifecycle. Pausing delivers OnApplicationPause(true) to the active scene, cancels a held
    // pointer and stops game time; resuming delivers OnApplicationPause(false).
    void SetApplicationPaused(bool isPaused);
    [[nodiscard]] bool IsApplicationPaused() const { return _isPaused; }
    // Delivers OnApplicationQuit and marks the quit; the front end then stops calling Frame.
    void Quit();
    [[nodiscard]] bool IsQuitRequested() const { return _isQuitRequested; }

    // Runs once per frame, after LateUpdate (the game's main-thread dispatcher).
    void SetMainThreadDispatcher(std::function<void()> dispatcher) { _dispatcher = std::move(dispatcher); }
    // Runs at the end of every frame (settings flush, statistics).
    [[nodiscard]] Subscription AddEndOfFrameHook(std::function<void()> hook);

  private:
    Scheduler _scheduler;
    SceneManager _scenes;
    PointerInput _pointer;
    double _time = 0.0;
    double _accumulator = 0.0;
    float _deltaTime = 0.0f;
    uint64_t _frameCount = 0;
    uint64_t _fixedStepCount = 0;
    int _targetFrameRate = 60;
    bool _isPaused = false;
    bool _isQuitRequested = false;
    float _settingsFlushTimer = 0.0f;
    std::function<void()> _dispatcher;
    CallbackList<> _endOfFrameHooks;
    Engine* _previous = nullptr;
};

}  // namespace engine
