#include "game/LoadingScreenController.h"

#include "game/AnalyticsInitializer.h"
#include "engine/core/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace zrv {

LoadingScreenController::LoadingScreenController(Settings settings, engine::IAnalyticsService& analytics,
                                                 engine::SceneManager& scenes)
    : _settings(std::move(settings)), _analytics(analytics), _scenes(scenes) {}

void LoadingScreenController::Awake() {
    AnalyticsInitializer(_analytics).Initialize([this](bool isReady) { OnAnalyticsInitialized(isReady); });
}

void LoadingScreenController::OnAnalyticsInitialized(bool isReady) {
    if (!isReady) {
        engine::Log::Error("Analytics service failed to start.");
    }
    if (_settings.VersionLabel != nullptr) {
        _settings.VersionLabel->SetText("Ver. " + _settings.VersionText);
    }
    _loadOperation = _scenes.LoadSceneAsync(_settings.MainSceneName);
}

void LoadingScreenController::Update(float /*dt*/) {
    if (_loadOperation && _settings.LoadingBarFill != nullptr) {
        _settings.LoadingBarFill->SetFillAmount(_loadOperation->Progress);
    }
}

}  // namespace zrv
