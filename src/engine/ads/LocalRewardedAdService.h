#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/ads/IRewardedAdService.h"
#include "engine/ads/LocalAdServiceSettings.h"
#include "engine/reactive/CallbackList.h"
#include "engine/reactive/LifetimeToken.h"
#include "engine/time/Scheduler.h"

namespace engine {

// The rewarded-video ad service of this platform: a local stand-in for a phone's ad network with the same
// operations and events. Loads take `LoadLatencySeconds` and fill at the policy's rate; a shown ad opens
// a "video" that plays `VideoSeconds` and is then completed or closed by the policy (or, under the
// Manual policy, by CompleteVideo/CloseVideo). Every event is posted through the scheduler and delivered
// in a later frame on the main thread, in the order the interface documents: reward, then hidden
// (unless IsRewardAfterHidden asks for the other order). Main thread only.
class LocalRewardedAdService : public IRewardedAdService {
  public:
    // Error codes of its own; load failures use the codes of the settings.
    static constexpr int ERROR_NOT_INITIALIZED = -1;
    static constexpr int ERROR_NOT_READY = -2;
    static constexpr int ERROR_ALREADY_SHOWING = -3;
    static constexpr int ERROR_DISPLAY_FAILED = -4;

    LocalRewardedAdService(Scheduler& scheduler, LocalAdServiceSettings settings);
    ~LocalRewardedAdService() override;
    LocalRewardedAdService(const LocalRewardedAdService&) = delete;
    LocalRewardedAdService& operator=(const LocalRewardedAdService&) = delete;

    void SetApplicationKey(const std::string& key) override;
    void Initialize() override;
    [[nodiscard]] bool IsInitialized() const override { return _isInitialized; }
    void LoadRewardedAd(const std::string& unit) override;
    [[nodiscard]] bool IsRewardedAdReady(const std::string& unit) const override;
    void ShowRewardedAd(const std::string& unit) override;
    void ShowDiagnosticsScreen() override;

    Subscription SubscribeInitialized(std::function<void()> handler) override;
    Subscription SubscribeRewardedLoaded(std::function<void(const std::string&)> handler) override;
    Subscription SubscribeRewardedLoadFailed(std::function<void(const std::string&, int)> handler) override;
    Subscription SubscribeRewardedHidden(std::function<void(const std::string&)> handler) override;
    Subscription SubscribeRewardReceived(
        std::function<void(const std::string&, const AdReward&)> handler) override;
    Subscription SubscribeRewardedDisplayFailed(
        std::function<void(const std::string&, int)> handler) override;

    // The open video, for front ends (a "close" and a "watch to the end" button) and tests.
    [[nodiscard]] bool IsVideoShowing() const { return _video != nullptr; }
    // Ends the open video as watched to the end; false when none is open.
    bool CompleteVideo();
    // Ends the open video before its reward; false when none is open.
    bool CloseVideo();

    // The diagnostics screen: shown by ShowDiagnosticsScreen, drawn by the front end from the text.
    [[nodiscard]] bool IsDiagnosticsScreenShown() const { return _isDiagnosticsScreenShown; }
    void HideDiagnosticsScreen() { _isDiagnosticsScreenShown = false; }
    // State, settings and counts as lines of text; says whether a key is set, never what it is.
    std::string DiagnosticsText() const;

    const LocalAdServiceSettings& Settings() const { return _settings; }
    void SetPolicy(AdOutcomePolicy policy) { _settings.Policy = policy; }

    struct Statistics {
        uint64_t LoadsRequested = 0;
        uint64_t LoadsFailed = 0;
        uint64_t ShowsRequested = 0;
        uint64_t VideosCompleted = 0;
        uint64_t VideosClosed = 0;
        uint64_t DisplayFailures = 0;
    };
    const Statistics& GetStatistics() const { return _statistics; }

  private:
    enum class UnitState { Idle, Loading, Ready, Failed };
    struct UnitStatus {
        UnitState State = UnitState::Idle;
        int LastErrorCode = 0;
    };
    struct Video {
        std::string Unit;
        double OpenedAt = 0.0;
        Subscription EndTimer;
    };

    // Runs `event` in a later frame unless this service is gone by then.
    void Post(std::function<void()> event);
    void FinishLoad(const std::string& unit);
    void EndVideo(bool isCompleted);
    [[nodiscard]] bool WillFill() const;
    double Now() const;

    Scheduler& _scheduler;
    LocalAdServiceSettings _settings;
    bool _isKeySet = false;
    bool _isInitializing = false;
    bool _isInitialized = false;
    bool _isDiagnosticsScreenShown = false;
    std::map<std::string, UnitStatus> _units;
    std::unique_ptr<Video> _video;
    Subscription _initializeTimer;
    std::map<std::string, Subscription> _loadTimers;
    Statistics _statistics;

    CallbackList<> _onInitialized;
    CallbackList<const std::string&> _onLoaded;
    CallbackList<const std::string&, int> _onLoadFailed;
    CallbackList<const std::string&> _onHidden;
    CallbackList<const std::string&, const AdReward&> _onRewardReceived;
    CallbackList<const std::string&, int> _onDisplayFailed;
    // Last, so that posted events find the service gone before anything else of it goes.
    LifetimeToken _lifetime;
};

}  // namespace engine
