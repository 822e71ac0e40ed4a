#pragma once

#include <memory>
#include <string>

#include "engine/EngineFwd.h"
#include "engine/scene/Component.h"

namespace zrv {

// The loading scene: starts analytics when it is created, then writes the version label and loads the
// main scene asynchronously, the bar following the load's progress every frame. Start-up never stops
// because analytics failed.
class LoadingScreenController : public engine::Component {
  public:
    // Scene-set references.
    struct Settings {
        engine::Image* LoadingBarFill = nullptr;
        engine::Text* VersionLabel = nullptr;
        std::string MainSceneName = "Main";
        std::string VersionText;
    };

    LoadingScreenController(Settings settings, engine::IAnalyticsService& analytics,
                            engine::SceneManager& scenes);

    void Awake() override;
    void Update(float dt) override;

    const engine::SceneLoadOperation* LoadOperation() const { return _loadOperation.get(); }

  private:
    void OnAnalyticsInitialized(bool isReady);

    Settings _settings;
    engine::IAnalyticsService& _analytics;
    engine::SceneManager& _scenes;
    std::shared_ptr<engine::SceneLoadOperation> _loadOperation;
};

}  // namespace zrv
