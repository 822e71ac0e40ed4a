#pragma once

#include <functional>
#include <string>

#include "engine/ads/AdReward.h"
#include "engine/reactive/Subscription.h"

namespace engine {

// A rewarded-video ad service as a phone provides it. Every event is delivered later, on the main thread,
// never from inside the call that caused it.
//
// Contract of one show of a ready ad, which callers may rely on: exactly one of
//   - reward received, then hidden (the video was watched to the end);
//   - hidden alone (the video was closed before its reward);
//   - failed to display (nothing was shown; the loaded ad stays ready).
// Some services deliver the reward after the hidden event; callers that must not lose or double a reward
// should tolerate that order too.
class IRewardedAdService {
  public:
    virtual ~IRewardedAdService() = default;

    // The application key; never logged or shown.
    virtual void SetApplicationKey(const std::string& key) = 0;
    // Starts the service; the initialised event follows. Later calls do nothing.
    virtual void Initialize() = 0;
    [[nodiscard]] virtual bool IsInitialized() const = 0;

    // Starts loading an ad of `unit`: a loaded or a load-failed event follows.
    virtual void LoadRewardedAd(const std::string& unit) = 0;
    [[nodiscard]] virtual bool IsRewardedAdReady(const std::string& unit) const = 0;
    // Shows the loaded ad of `unit` (see the contract above).
    virtual void ShowRewardedAd(const std::string& unit) = 0;

    // The service's own diagnostics screen.
    virtual void ShowDiagnosticsScreen() = 0;

    virtual Subscription SubscribeInitialized(std::function<void()> handler) = 0;
    virtual Subscription SubscribeRewardedLoaded(std::function<void(const std::string& unit)> handler) = 0;
    virtual Subscription SubscribeRewardedLoadFailed(
        std::function<void(const std::string& unit, int errorCode)> handler) = 0;
    virtual Subscription SubscribeRewardedHidden(std::function<void(const std::string& unit)> handler) = 0;
    virtual Subscription SubscribeRewardReceived(
        std::function<void(const std::string& unit, const AdReward& reward)> handler) = 0;
    virtual Subscription SubscribeRewardedDisplayFailed(
        std::function<void(const std::string& unit, int errorCode)> handler) = 0;
};

}  // namespace engine
