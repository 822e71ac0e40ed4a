/*
 * Advances the scene, scheduler, pointer and settings flush from one call per frame, with a
 * shorter path while paused. Frame takes the scene pointer once and uses it to the end, so scene
 * switches requested during a frame must wait for the pending load in its last step. Engines form
 * a chain through the previous pointer, which lets a nested one hand the current role back when
 * destroyed.
 */
#include "engine/core/Engine.h"

#include <cassert>

#include "engine/storage/SettingsStore.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
// The settings store is flushed at most this often when it has changes.
constexpr float SETTINGS_FLUSH_SECONDS = 1.0f;
}  // namespace

Engine::Engine() : _previous(g_current) {
    g_current = this;
}

Engine::~Engine() {
    // Unloaded while this engine is still registered, so code run by the scene's teardown can
    // still reach Instance().
    _scenes.UnloadActive();
    if (g_current == this) {
        g_current = _previous;
    }
}

Engine& Engine::Instance() {
    assert(g_current != nullptr && "no engine is running");
    return *g_current;
}

bool Engine::HasInstance() {
    return g_current != nullptr;
}

void Engine::Frame(float dt) {
    Scene* scene = _scenes.ActiveScene();
    // While paused this only drains the pointer: nothing stale waits for the resume.
    _pointer.BeginFrame();
    // The dispatcher, deferred destruction and pending loads go on during a pause; clocks, ticks,
    // hooks and the flush timer stand still.
    if (_isPaused) {
        if (_dispatcher) {
            _dispatcher();
        }
        if (scene != nullptr) {
            scene->ProcessDestroyed();
        }
        _scenes.ProcessPendingLoad();
        return;
    }
    ++_frameCount;
    _scheduler.BeginFrame();
    _deltaTime = dt;
    _time += dt;

    if (scene != nullptr) {
        scene->RunPendingStarts();
        _accumulator += dt;
        int steps = 0;
        // The tiny tolerance keeps rounding from delaying a step that is due. A dt of 0.05 runs
        // two steps and carries about 0.01 over to the next frame.
        while (_accumulator >= FIXED_DELTA_TIME - 1e-9 && steps < MAX_FIXED_STEPS_PER_FRAME) {
            scene->RunFixedUpdate(FIXED_DELTA_TIME);
            scene->RunSystems(FIXED_DELTA_TIME);
            _accumulator -= FIXED_DELTA_TIME;
            ++_fixedStepCount;
            ++steps;
        }
        // Drops the backlog after a stall: a dt of 0.5 runs eight steps (0.16 s) and discards the
        // other 0.34 s.
        if (steps == MAX_FIXED_STEPS_PER_FRAME && _accumulator > FIXED_DELTA_TIME) {
            _accumulator = 0.0;
        }
        scene->RunUpdate(dt);
    }
    _scheduler.RunTicks(dt);
    _scheduler.RunTimers(dt);
    _scheduler.RunNextFrameCalls();
    if (scene != nullptr) {
        scene->RunLateUpdate(dt);
    }
    if (_dispatcher) {
        _dispatcher();
    }
    _endOfFrameHooks.Invoke();
    _settingsFlushTimer += dt;
    if (_settingsFlushTimer >= SETTINGS_FLUSH_SECONDS) {
        _settingsFlushTimer = 0.0f;
        SettingsStore::FlushDefaultIfOpen();
    }
    if (scene != nullptr) {
        scene->ProcessDestroyed();
    }
    _scenes.ProcessPendingLoad();
}

void Engine::SetApplicationPaused(bool isPaused) {
    if (_isPaused == isPaused) {
        return;
    }
    _isPaused = isPaused;
    if (isPaused) {
        _pointer.OnPointerCancel();
    }
    if (Scene* scene = _scenes.ActiveScene()) {
        scene->RunApplicationPause(isPaused);
    }
    // Flushed after the scene's pause callback so that settings changed there are written too.
    if (isPaused) {
        SettingsStore::FlushDefaultIfOpen();
    }
}

void Engine::Quit() {
    if (_isQuitRequested) {
        return;
    }
    _isQuitRequested = true;
    if (Scene* scene = _scenes.ActiveScene()) {
        scene->RunApplicationQuit();
    }
    SettingsStore::FlushDefaultIfOpen();
}

Subscription Engine::AddEndOfFrameHook(std::function<void()> hook) {
    return _endOfFrameHooks.Add(std::move(hook));
}

}  // namespace engine
