/*
 * Waits for two things, the answer from analytics and the minimum showing time, and starts loading
 * the main scene when the later one arrives. Awake sends the request, its callback marks the
 * controller ready, and Update counts the time and moves the bar.
 */
#include "game/LoadingScreenController.h"

#include <algorithm>

#include "engine/core/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/AnalyticsInitializer.h"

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
    _isReadyToLoad = true;
    // This covers an answer that comes after the minimum time; an earlier one is left to Update.
    if (_elapsed >= _settings.MinimumSeconds) {
        StartLoad();
    }
}

void LoadingScreenController::StartLoad() {
    _loadOperation = _scenes.LoadSceneAsync(_settings.MainSceneName);
}

void LoadingScreenController::Update(float dt) {
    _elapsed += dt;
    // Testing `_loadOperation` keeps a later frame from starting a second load.
    if (_isReadyToLoad && !_loadOperation && _elapsed >= _settings.MinimumSeconds) {
        StartLoad();
    }
    if (_settings.LoadingBarFill == nullptr) {
        return;
    }
    // Without a minimum time the bar shows the load alone, which also avoids dividing by zero
    // below.
    if (_settings.MinimumSeconds <= 0.0f) {
        if (_loadOperation) {
            _settings.LoadingBarFill->SetFillAmount(_loadOperation->Progress);
        }
        return;
    }
    // With a minimum of 2 s, the bar stands at 0.6 * 0.5 = 0.3 after 1 s. Once the wait is over
    // and the load is half done, it stands at 0.6 + 0.4 * 0.5 = 0.8.
    const float waited = std::min(_elapsed / _settings.MinimumSeconds, 1.0f);
    const float loaded = _loadOperation ? _loadOperation->Progress : 0.0f;
    _settings.LoadingBarFill->SetFillAmount(WAIT_SHARE * waited + (1.0f - WAIT_SHARE) * loaded);
}

}  // namespace zrv
