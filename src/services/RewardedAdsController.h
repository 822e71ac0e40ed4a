#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/EngineFwd.h"
#include "engine/di/IInitializable.h"
#include "engine/reactive/CallbackList.h"
#include "engine/reactive/DisposableBag.h"
#include "services/AdsSettings.h"
#include "services/IAdsController.h"

namespace zrv {

// The only gateway to the rewarded-video ad service: initialises it, keeps one video loaded (reloading
// after every show, retrying a failed load after 3 s without limit), shows one on request and reports
// the outcome, and writes the ad analytics and attribution events.
//
// Outcome of a show: RewardReceived on the reward event; RewardDeclined on a display failure, and also
// when the video is hidden and no reward follows within LATE_REWARD_GRACE_SECONDS (some services send
// the reward of a completed video after its close), so that callers who pay a base sum for any outcome
// always hear back. A reward that arrives after that decline is logged as an error and not granted. A
// request with no video ready is answered AdNotAvailable with an info line that says why (a video showing,
// the next one loading, the last load failed): players ask between videos. Of a run of failed loads only
// the first is an error line. Without an ad service (nullptr: the authoring tool) every request yields
// RewardReceived at once. Main thread only.
class RewardedAdsController final : public IAdsController, public engine::IInitializable {
  public:
    static constexpr float LOAD_RETRY_SECONDS = 3.0f;
    // Game time a closed video's reward may still come in.
    static constexpr float LATE_REWARD_GRACE_SECONDS = 1.0f;

    // The ad service is optional: unbound, the controller behaves as inside the authoring tool.
    using Dependencies =
        std::tuple<const AdsSettings&, engine::IRewardedAdService*, engine::IAnalyticsService&,
                   engine::IAttributionService&, engine::Scheduler&>;

    RewardedAdsController(const AdsSettings& pluginsIds, engine::IRewardedAdService* adService,
                          engine::IAnalyticsService& analytics, engine::IAttributionService& attribution,
                          engine::Scheduler& scheduler);
    ~RewardedAdsController() override;
    RewardedAdsController(const RewardedAdsController&) = delete;
    RewardedAdsController& operator=(const RewardedAdsController&) = delete;

    void Initialize() override;

    [[nodiscard]] bool IsRewardedVideoAvailable() const override;
    engine::Subscription AddRewardedVideoLoadedListener(std::function<void()> listener) override;
    void TryShowRewardedVideo(const std::string& placement, std::function<void(AdState)> handler) override;

    const AdsSettings& PluginsIds() const { return _pluginsIds; }

  private:
    void OnSdkInitialized();
    void OnRewardedLoadFailed(const std::string& unit, int errorCode);
    void OnRewardedLoaded(const std::string& unit);
    void OnRewardedAdDismissed(const std::string& unit);
    void OnRewardedAdRewarded(const std::string& unit, const engine::AdReward& reward);
    void OnRewardedAdFailed(const std::string& unit, int errorCode);
    void LoadRewardedAd();
    // Why no video can be shown now, for the log.
    std::string_view UnavailableReason() const;
    // Clears the show in progress (and a wait for its late reward) and calls its handler, if any, with
    // `state`.
    void ReportOutcome(AdState state);
    // The video was hidden without its reward and none came in the grace period.
    void DeclineHiddenVideo();
    void TrackAttribution(std::string_view token);

    AdsSettings _pluginsIds;
    engine::IRewardedAdService* _adService;
    engine::IAnalyticsService& _analytics;
    engine::IAttributionService& _attribution;
    engine::Scheduler& _scheduler;

    // A show was asked of the service and its outcome is not reported yet.
    bool _isShowInProgress = false;
    // The last show was reported as declined because its video was hidden first: a reward may still come.
    bool _isDeclinedOnHide = false;
    // A load was asked of the service and has not ended; set from the first load on.
    bool _isLoading = false;
    // Loads failed in a row since the last one that filled.
    int _failedLoads = 0;
    std::function<void(AdState)> _pendingHandler;
    engine::CallbackList<> _onRewardedVideoLoaded;
    engine::Subscription _retryTimer;
    // Runs while a hidden video's reward may still come.
    engine::Subscription _lateRewardWait;
    engine::DisposableBag _subscriptions;
};

}  // namespace zrv
