/*
 * Keeps scene builders by name and owns the one active scene. Load requests are only parked as a
 * pending operation; ProcessPendingLoad counts its frames down and then hands the name to
 * LoadSceneNow, which does the actual swap.
 */
#include "engine/core/SceneManager.h"

#include "engine/log/Log.h"

namespace engine {

namespace {
// Frames an asynchronous load takes before the switch; the bar shows progress meanwhile.
constexpr int ASYNC_LOAD_FRAMES = 3;
}  // namespace

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
    _builders[name] = std::move(builder);
}

bool SceneManager::HasScene(const std::string& name) const {
    return _builders.contains(name);
}

Scene& SceneManager::LoadSceneNow(const std::string& name) {
    const auto it = _builders.find(name);
    if (_firstSceneName.empty()) {
        _firstSceneName = name;
    }
    _active.reset();  // tear the old scene down before the new one is composed
    _active = std::make_unique<Scene>(name);
    // An unregistered name still yields an active, awakened scene, just an empty one, so the
    // returned reference is valid.
    if (it == _builders.end()) {
        Log::Error("Scene '{}' is not registered.", name);
    } else {
        it->second(*_active);
    }
    _active->Awaken();
    return *_active;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    _pending = std::make_shared<SceneLoadOperation>();
    _pending->SceneName = name;
    _pendingFrames = ASYNC_LOAD_FRAMES;
    return _pending;
}

void SceneManager::LoadScene(const std::string& name) {
    _pending = std::make_shared<SceneLoadOperation>();
    _pending->SceneName = name;
    _pendingFrames = 0;
}

void SceneManager::ProcessPendingLoad() {
    if (!_pending) {
        return;
    }
    // An asynchronous load reports 0.3, 0.6 and 0.9 on three calls and switches on the fourth.
    // LoadScene starts at zero frames and switches on the first.
    if (_pendingFrames > 0) {
        --_pendingFrames;
        _pending->Progress =
            0.9f * static_cast<float>(ASYNC_LOAD_FRAMES - _pendingFrames) / ASYNC_LOAD_FRAMES;
        return;
    }
    // Taken out of the member first, so a load requested while the new scene is built or awakened
    // becomes the next pending one instead of being wiped.
    std::shared_ptr<SceneLoadOperation> op = std::move(_pending);
    _pending.reset();
    LoadSceneNow(op->SceneName);
    op->Progress = 1.0f;
    op->IsDone = true;
}

void SceneManager::UnloadActive() {
    // Drops a waiting request too, so it cannot bring up a scene after the unload.
    _pending.reset();
    _active.reset();
}

}  // namespace engine
