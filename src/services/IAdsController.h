#pragma once

#include <functional>
#include <string>

#include "engine/reactive/Subscription.h"
#include "services/AdState.h"

namespace zrv {

// The game's rewarded-video gateway. Everything that needs a video asks here with a placement name and
// grants the video's bonus only on RewardReceived. Main thread; handlers and listeners are called on it.
class IAdsController {
  public:
    virtual ~IAdsController() = default;

    // A video can be shown right now.
    [[nodiscard]] virtual bool IsRewardedVideoAvailable() const = 0;
    // OnRewardedVideoLoaded: called each time a video has loaded. Disposing the handle removes the
    // listener; a listener may remove itself (or others) while being called.
    virtual engine::Subscription AddRewardedVideoLoadedListener(std::function<void()> listener) = 0;
    // Shows a video for `placement`; `handler` (may be empty) receives the outcome exactly once: at once
    // with AdNotAvailable when no video can be shown, otherwise when the video ends. A handler still
    // waiting from an earlier request is dropped without being called.
    virtual void TryShowRewardedVideo(const std::string& placement, std::function<void(AdState)> handler) = 0;
};

}  // namespace zrv
