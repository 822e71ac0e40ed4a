#pragma once

namespace engine {
class Scene;
class SceneManager;
}  // namespace engine

namespace zrv {

struct DeviceServices;

// Builds the loading scene: the loading screen layout with its controller, shown at least
// `minimumSeconds`.
class LoadingScene {
  public:
    static void Build(engine::Scene& scene, DeviceServices& device, engine::SceneManager& scenes,
                      float minimumSeconds = 0.0f);
};

}  // namespace zrv
