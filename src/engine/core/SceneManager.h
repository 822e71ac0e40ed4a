#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/scene/Scene.h"

namespace engine {

// Progress of an asynchronous scene load.
struct SceneLoadOperation {
    std::string SceneName;
    float Progress = 0.0f;  // 0 to 1
    bool IsDone = false;
};

// Scenes by name, each made by a builder (the scene description plus its composition). One scene is
// active at a time; loading another replaces it at the end of a frame: the old scene is torn down, the new
// one built and awakened, and its components start on the next frame.
class SceneManager {
  public:
    using Builder = std::function<void(Scene&)>;

    void RegisterScene(const std::string& name, Builder builder);
    [[nodiscard]] bool HasScene(const std::string& name) const;

    // Replaces the active scene now (outside a frame: start-up, tests).
    Scene& LoadSceneNow(const std::string& name);
    // Requests a load; progress advances over the next frames and the scene switches at the end of the
    // frame in which it reaches 1. A second request replaces a pending one.
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
    // Loads `name` at the end of this frame.
    void LoadScene(const std::string& name);
    // The first scene this manager loaded (the application's entry scene); empty before any load.
    const std::string& FirstSceneName() const { return _firstSceneName; }
    // Loads the first scene again at the end of this frame: the application starts over in this process.
    void LoadFirstScene() { LoadScene(_firstSceneName); }

    Scene* ActiveScene() const { return _active.get(); }
    // Called by the engine at the end of each frame.
    void ProcessPendingLoad();
    // Tears the active scene down (shutdown).
    void UnloadActive();

  private:
    std::map<std::string, Builder> _builders;
    std::unique_ptr<Scene> _active;
    std::shared_ptr<SceneLoadOperation> _pending;
    int _pendingFrames = 0;
    std::string _firstSceneName;
};

}  // namespace engine
