#pragma once

namespace engine {

// A per-scene system stepped by the frame loop after every component's FixedUpdate (physics world).
class SceneSystem {
  public:
    virtual ~SceneSystem() = default;
    virtual void OnFixedStep(float dt) = 0;
};

}  // namespace engine
