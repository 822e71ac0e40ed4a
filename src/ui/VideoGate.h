#pragma once

#include "engine/EngineFwd.h"
#include "engine/reactive/Subscription.h"

namespace zrv {

class IAdsController;

// The video-gated button of a reward window: shown when a rewarded video can be played, otherwise hidden
// behind a waiting panel until the ad service reports a loaded video. Main thread.
class VideoGate {
  public:
    // Shows the button (video available) or the panel, and then waits for a loaded video. With
    // `isRecheckedOnLoad` a load notice asks again and keeps waiting while no video is available.
    // Arming again first stops the earlier wait.
    void Arm(IAdsController& ads, engine::GameObject& button, engine::GameObject& waitingPanel,
             bool isRecheckedOnLoad);
    // Stops waiting: a later load notice changes nothing. The window calls it when it closes.
    void Disarm() { _listener.Dispose(); }
    [[nodiscard]] bool IsWaiting() const { return _listener.IsActive(); }

  private:
    void OnVideoLoaded();
    void Open();

    IAdsController* _ads = nullptr;
    engine::GameObject* _button = nullptr;
    engine::GameObject* _waitingPanel = nullptr;
    bool _isRecheckedOnLoad = false;
    engine::Subscription _listener;
};

}  // namespace zrv
