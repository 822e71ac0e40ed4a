#pragma once

#include <memory>
#include <string>

#include "engine/EngineFwd.h"
#include "engine/scene/Component.h"

namespace zrv {

// The loading scene: starts analytics when it is created, then writes the version label and loads the
// main scene asynchronously (after the minimum showing time, if any), the bar following the wait and the
// load's progress every frame. Start-up never stops because analytics failed.
class LoadingScreenController : public engine::Component {
  public:
    // Scene-set references.
    struct Settings {
        engine::Image* LoadingBarFill = nullptr;
        engine::Text* VersionLabel = nullptr;
        std::string MainSceneName = "Main";
        std::string VersionText;
        // The main scene starts loading no sooner than this (the window shows the screen long enough to
        // read; headless runs load at once).
        float MinimumSeconds = 0.0f;
    };

    // Share of the bar the wait for the minimum time fills; the load fills the rest.
    static constexpr float WAIT_SHARE = 0.6f;

    LoadingScreenController(Settings settings, engine::IAnalyticsService& analytics,
                            engine::SceneManager& scenes);

    void Awake() override;
    void Update(float dt) override;

    const engine::SceneLoadOperation* LoadOperation() const { return _loadOperation.get(); }

  private:
    void OnAnalyticsInitialized(bool isReady);
    void StartLoad();

    Settings _settings;
    engine::IAnalyticsService& _analytics;
    engine::SceneManager& _scenes;
    std::shared_ptr<engine::SceneLoadOperation> _loadOperation;
    float _elapsed = 0.0f;
    bool _isReadyToLoad = false;
};

}  // namespace zrv
