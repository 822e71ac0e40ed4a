/*
 * Switches between button and waiting panel: Arm decides at once or subscribes, and OnVideoLoaded
 * ends the wait.
 */
#include "ui/VideoGate.h"

#include "engine/scene/GameObject.h"
#include "services/IAdsController.h"

namespace zrv {

void VideoGate::Arm(IAdsController& ads, engine::GameObject& button, engine::GameObject& waitingPanel,
                    bool isRecheckedOnLoad) {
    // Drops the earlier listener before the pointers change.
    Disarm();
    _ads = &ads;
    _button = &button;
    _waitingPanel = &waitingPanel;
    _isRecheckedOnLoad = isRecheckedOnLoad;
    if (ads.IsRewardedVideoAvailable()) {
        Open();
        return;
    }
    _button->SetActive(false);
    _waitingPanel->SetActive(true);
    // The listener captures this, so the gate must stay in place while waiting.
    _listener = ads.AddRewardedVideoLoadedListener([this] { OnVideoLoaded(); });
}

void VideoGate::OnVideoLoaded() {
    if (_isRecheckedOnLoad && !_ads->IsRewardedVideoAvailable()) {
        return;
    }
    Disarm();
    Open();
}

void VideoGate::Open() {
    _button->SetActive(true);
    _waitingPanel->SetActive(false);
}

}  // namespace zrv
