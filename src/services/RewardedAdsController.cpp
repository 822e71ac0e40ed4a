/*
 * Turns the events of a rewarded-video service into outcomes for the callers. Initialize leads to
 * OnSdkInitialized, which subscribes to the events and starts the first load; after that a failed
 * load arms a retry timer and a hidden video triggers the next load. TryShowRewardedVideo parks
 * the caller's handler in _pendingHandler. The reward, display-failure and grace-timer paths end
 * in ReportOutcome, which clears the show and calls that handler.
 */
#include "services/RewardedAdsController.h"

#include <utility>

#include <fmt/format.h>

#include "common/AttributionTokens.h"
#include "engine/ads/IRewardedAdService.h"
#include "engine/device/IAnalyticsService.h"
#include "engine/device/IAttributionService.h"
#include "engine/log/Log.h"
#include "engine/time/Scheduler.h"

namespace zrv {

// The settings are copied, while the service, analytics, attribution and scheduler are only
// referred to and must outlive this object.
RewardedAdsController::RewardedAdsController(const AdsSettings& pluginsIds,
                                             engine::IRewardedAdService* adService,
                                             engine::IAnalyticsService& analytics,
                                             engine::IAttributionService& attribution,
                                             engine::Scheduler& scheduler)
    : _pluginsIds(pluginsIds),
      _adService(adService),
      _analytics(analytics),
      _attribution(attribution),
      _scheduler(scheduler) {}

RewardedAdsController::~RewardedAdsController() = default;

void RewardedAdsController::Initialize() {
    if (_adService == nullptr) {
        engine::Log::Info("No rewarded-video ad service: every video request is granted.");
        return;
    }
    // The service lives for the process: after a restart of the scenes it is ready already and will not
    // announce it again.
    if (_adService->IsInitialized()) {
        OnSdkInitialized();
        return;
    }
    engine::Log::Info("Initialising the rewarded-video ad service.");
    // Subscribed before Initialize is called, so the announcement is not missed even if it comes
    // during that call.
    _subscriptions += _adService->SubscribeInitialized([this] { OnSdkInitialized(); });
    _adService->SetApplicationKey(_pluginsIds.AdServiceKey);
    _adService->Initialize();
}

void RewardedAdsController::OnSdkInitialized() {
    engine::Log::Info("Rewarded-video ad service initialised.");
    _subscriptions += _adService->SubscribeRewardedLoadFailed(
        [this](const std::string& unit, int code) { OnRewardedLoadFailed(unit, code); });
    _subscriptions +=
        _adService->SubscribeRewardedLoaded([this](const std::string& unit) { OnRewardedLoaded(unit); });
    _subscriptions +=
        _adService->SubscribeRewardedHidden([this](const std::string& unit) { OnRewardedAdDismissed(unit); });
    _subscriptions +=
        _adService->SubscribeRewardReceived([this](const std::string& unit, const engine::AdReward& reward) {
            OnRewardedAdRewarded(unit, reward);
        });
    _subscriptions += _adService->SubscribeRewardedDisplayFailed(
        [this](const std::string& unit, int code) { OnRewardedAdFailed(unit, code); });
    // The first load follows the subscriptions, so that its result reaches the handlers above.
    LoadRewardedAd();
}

bool RewardedAdsController::IsRewardedVideoAvailable() const {
    if (_adService == nullptr) {
        return true;
    }
    return _adService->IsInitialized() && _adService->IsRewardedAdReady(_pluginsIds.RewardedAdUnitId);
}

engine::Subscription RewardedAdsController::AddRewardedVideoLoadedListener(std::function<void()> listener) {
    return _onRewardedVideoLoaded.Add(std::move(listener));
}

void RewardedAdsController::TryShowRewardedVideo(const std::string& placement,
                                                 std::function<void(AdState)> handler) {
    // Tracked for every request, even one that ends as AdNotAvailable; the analytics events below
    // tell the two cases apart.
    TrackAttribution(AttributionTokens::Get(AttributionRole::RewardedStart));
    if (_adService == nullptr) {
        if (handler) {
            handler(AdState::RewardReceived);
        }
        return;
    }
    if (IsRewardedVideoAvailable()) {
        // The next video can be ready within the grace second, since its load started when the
        // last one was hidden. Settling the old show here answers its handler with RewardDeclined
        // and stops the timer, which would otherwise decline the new show.
        if (_lateRewardWait.IsActive()) {
            DeclineHiddenVideo();  // the closed one has had its chance
        }
        _pendingHandler = std::move(handler);  // one still waiting from an earlier show is dropped
        // Set before ShowRewardedAd, so that an event raised during that call finds the show in
        // progress.
        _isShowInProgress = true;
        _isDeclinedOnHide = false;
        _analytics.LogEvent("Ads", "StartedVideo", placement);
        _adService->ShowRewardedAd(_pluginsIds.RewardedAdUnitId);
        return;
    }
    _analytics.LogEvent("Ads", "FailedToStartVideo", placement);
    // A player can ask between two videos (a booster window's get button is always shown): that is the
    // ordinary wait for the next video, not a fault. A failed load was reported as an error already.
    engine::Log::Info("Can't show rewarded video: video is not available ({}).", UnavailableReason());
    if (handler) {
        handler(AdState::AdNotAvailable);
    }
}

std::string_view RewardedAdsController::UnavailableReason() const {
    if (_isShowInProgress) {
        return "another video is showing";
    }
    // Once the retry has started, _isLoading is true again and the reason changes to the one
    // below, although _failedLoads still counts the failures.
    if (_failedLoads > 0 && !_isLoading) {
        return "the last load failed; retrying";
    }
    return "the next video is still loading";
}

void RewardedAdsController::LoadRewardedAd() {
    // Set before the call, so that a failure reported during it is not overwritten.
    _isLoading = true;
    _adService->LoadRewardedAd(_pluginsIds.RewardedAdUnitId);
}

void RewardedAdsController::OnRewardedLoadFailed(const std::string& unit, int errorCode) {
    if (unit != _pluginsIds.RewardedAdUnitId) {
        return;
    }
    _isLoading = false;
    ++_failedLoads;
    // Without fill the retries fail every few seconds: the first failure of a run of them is the error.
    if (_failedLoads == 1) {
        engine::Log::Error("Rewarded video failed to load, error code {}.", errorCode);
    } else {
        engine::Log::Debug("Rewarded video failed to load again, error code {} ({} in a row).", errorCode,
                           _failedLoads);
    }
    // The wait does not grow with _failedLoads: the tenth retry also comes after 3 seconds.
    _retryTimer = _scheduler.After(LOAD_RETRY_SECONDS, [this] { LoadRewardedAd(); });
}

void RewardedAdsController::OnRewardedLoaded(const std::string& unit) {
    if (unit != _pluginsIds.RewardedAdUnitId) {
        return;
    }
    _isLoading = false;
    if (_failedLoads > 0) {
        engine::Log::Info("Rewarded video loaded after {} failed load(s).", _failedLoads);
        _failedLoads = 0;
    }
    // Listeners run last, so one that requests a video at once finds the loading state up to date.
    _onRewardedVideoLoaded.Invoke();
}

void RewardedAdsController::OnRewardedAdDismissed(const std::string& unit) {
    if (unit != _pluginsIds.RewardedAdUnitId) {
        return;
    }
    LoadRewardedAd();
    // If the reward came before the hiding, ReportOutcome has already cleared the show and only
    // the reload above is needed. A second hidden event during the wait does not restart the
    // timer.
    if (_isShowInProgress && !_lateRewardWait.IsActive()) {
        // Hidden before its reward: the reward of a completed video may still come; if not, the callers
        // that pay a base sum must still hear back.
        engine::Log::Info("Rewarded ad: hidden before its reward; waiting {} s for it.",
                          LATE_REWARD_GRACE_SECONDS);
        _lateRewardWait = _scheduler.After(LATE_REWARD_GRACE_SECONDS, [this] {
            // Given up first, because DeclineHiddenVideo leads to ReportOutcome, which disposes
            // _lateRewardWait while this callback is still running.
            _lateRewardWait.Release();
            DeclineHiddenVideo();
        });
    }
}

void RewardedAdsController::DeclineHiddenVideo() {
    engine::Log::Info("Rewarded ad: CLOSED before the reward. Firing reward declined.");
    // Set before reporting, because the handler may start another show, which clears the flag; set
    // afterwards, it would mark that new show as declined.
    _isDeclinedOnHide = true;
    ReportOutcome(AdState::RewardDeclined);
}

void RewardedAdsController::OnRewardedAdRewarded(const std::string& unit, const engine::AdReward& reward) {
    if (unit != _pluginsIds.RewardedAdUnitId) {
        return;
    }
    // A reward 0.4 s after the hiding still finds the show in progress and is granted, and
    // ReportOutcome cancels the timer. One that comes 1.5 s after it finds the show declined and
    // is only logged. A reward repeated after the outcome was reported is not paid again either.
    if (!_isShowInProgress) {
        if (_isDeclinedOnHide) {
            _isDeclinedOnHide = false;
            engine::Log::Error(
                "Rewarded ad: reward received after the video was hidden; the show was already reported as "
                "declined, so the reward is not granted.");
        } else {
            engine::Log::Error("Rewarded ad: reward received with no show in progress; not granted.");
        }
        return;
    }
    engine::Log::Info("Rewarded ad: SUCCESS. Firing reward received.");
    _analytics.LogEvent("Ads", "VideoRewardReceived",
                        fmt::format("Reward: {} {}", reward.Amount, reward.Label));
    TrackAttribution(AttributionTokens::Get(AttributionRole::RewardedSuccess));
    ReportOutcome(AdState::RewardReceived);
}

void RewardedAdsController::OnRewardedAdFailed(const std::string& unit, int errorCode) {
    if (unit != _pluginsIds.RewardedAdUnitId) {
        return;
    }
    engine::Log::Info("Rewarded ad: FAILED. Firing reward declined.");
    _analytics.LogEvent("Ads", "VideoRewardFailed", fmt::format("ErrorCode:{}", errorCode));
    // A display failure is final and gets no grace wait, so a reward that still follows is logged
    // as one without a show, not as a late one.
    _isDeclinedOnHide = false;
    ReportOutcome(AdState::RewardDeclined);
}

void RewardedAdsController::ReportOutcome(AdState state) {
    // State is reset before the handler runs, as resetting it afterwards would wipe a show the
    // handler has just started. The exchange leaves _pendingHandler empty, so a second report
    // calls nobody.
    _isShowInProgress = false;
    _lateRewardWait.Dispose();
    // Taken out first: the handler may ask for the next video.
    std::function<void(AdState)> handler = std::exchange(_pendingHandler, nullptr);
    if (handler) {
        handler(state);
    }
}

void RewardedAdsController::TrackAttribution(std::string_view token) {
    // A role with an empty token sends no attribution event.
    if (!token.empty()) {
        _attribution.TrackEvent(token);
    }
}

}  // namespace zrv
