/*
 * Plays the part of a rewarded-video network with scheduler timers and random draws. A unit goes
 * from Idle through Loading to Ready or Failed, a successful show puts it back to Idle and opens
 * the single video, and the end of that video brings the hidden event and, if it was completed,
 * the reward. Loads and shows fail until Initialize has run its delay, and Initialize in turn
 * needs a key. Results settled inside a caller's own call go out through Post, so handlers do not
 * run within that call; the initialise and load timers invoke their handlers directly.
 */
#include "engine/ads/LocalRewardedAdService.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"

namespace engine {

// The scheduler is kept by reference, so it must outlive the service.
LocalRewardedAdService::LocalRewardedAdService(Scheduler& scheduler, LocalAdServiceSettings settings)
    : _scheduler(scheduler), _settings(std::move(settings)) {}

LocalRewardedAdService::~LocalRewardedAdService() = default;

// Keeps only whether the key is empty, not its text. Clearing the key later does not undo an
// initialisation, because Initialize alone acts on the flag.
void LocalRewardedAdService::SetApplicationKey(const std::string& key) {
    _isKeySet = !key.empty();
}

void LocalRewardedAdService::Initialize() {
    // A second call during the delay or after it changes nothing, so the initialised event is
    // raised at most once.
    if (_isInitializing || _isInitialized) {
        return;
    }
    // Returns before _isInitializing is set, so Initialize can be called again once a key is
    // there.
    if (!_isKeySet) {
        Log::Error("Local ad service: no application key is set; the service stays uninitialised.");
        return;
    }
    _isInitializing = true;
    _initializeTimer = _scheduler.After(_settings.InitializeSeconds, [this] {
        // Both flags change before the handlers run, so a handler may load an ad straight away.
        _isInitializing = false;
        _isInitialized = true;
        _onInitialized.Invoke();
    });
}

void LocalRewardedAdService::LoadRewardedAd(const std::string& unit) {
    // Counts every call, including those that start no new load because the unit is already
    // loading or ready.
    ++_statistics.LoadsRequested;
    UnitStatus& status = _units[unit];
    if (!_isInitialized) {
        ++_statistics.LoadsFailed;
        status.State = UnitState::Failed;
        status.LastErrorCode = ERROR_NOT_INITIALIZED;
        Post([this, unit] { _onLoadFailed.Invoke(unit, ERROR_NOT_INITIALIZED); });
        return;
    }
    switch (status.State) {
        case UnitState::Loading:
            return;  // the load under way answers this request too
        case UnitState::Ready:
            // The ad in hand is kept and only announced again, without a new draw that could lose
            // it.
            Post([this, unit] { _onLoaded.Invoke(unit); });
            return;
        case UnitState::Idle:
        case UnitState::Failed:
            break;
    }
    status.State = UnitState::Loading;
    _loadTimers[unit] = _scheduler.After(_settings.LoadLatencySeconds, [this, unit] { FinishLoad(unit); });
}

// The outcome is drawn when the latency is over, not at the request, so a SetPolicy call made
// during the load still affects it.
void LocalRewardedAdService::FinishLoad(const std::string& unit) {
    UnitStatus& status = _units[unit];
    if (WillFill()) {
        // Set before the event, so IsRewardedAdReady is already true inside a handler.
        status.State = UnitState::Ready;
        _onLoaded.Invoke(unit);
        return;
    }
    const std::vector<int>& codes = _settings.LoadFailureCodes;
    // Relies on Range leaving out its upper bound: with three codes the index must be 0, 1 or 2.
    // An empty list reports code 0.
    const int code =
        codes.empty() ? 0 : codes[static_cast<size_t>(Random::Range(0, static_cast<int>(codes.size())))];
    ++_statistics.LoadsFailed;
    status.State = UnitState::Failed;
    status.LastErrorCode = code;
    _onLoadFailed.Invoke(unit, code);
}

bool LocalRewardedAdService::IsRewardedAdReady(const std::string& unit) const {
    // Uses find rather than operator[], so asking about an unknown unit does not add it to the
    // map.
    const auto it = _units.find(unit);
    return _isInitialized && it != _units.end() && it->second.State == UnitState::Ready;
}

void LocalRewardedAdService::ShowRewardedAd(const std::string& unit) {
    ++_statistics.ShowsRequested;
    // The first matching check decides the code, so a show during an open video reports
    // ERROR_ALREADY_SHOWING even if the unit has no ad. Zero can mean "no error" because the four
    // codes are negative.
    int error = 0;
    if (!_isInitialized) {
        error = ERROR_NOT_INITIALIZED;
    } else if (_video != nullptr) {
        error = ERROR_ALREADY_SHOWING;
    } else if (!IsRewardedAdReady(unit)) {
        error = ERROR_NOT_READY;
    } else if (_settings.DisplayFailureRate > 0.0f && Random::Value01() < _settings.DisplayFailureRate) {
        error = ERROR_DISPLAY_FAILED;  // the loaded ad stays ready
    }
    if (error != 0) {
        ++_statistics.DisplayFailures;
        Post([this, unit, error] { _onDisplayFailed.Invoke(unit, error); });
        return;
    }

    _units[unit].State = UnitState::Idle;  // a shown ad is used up
    _video = std::make_unique<Video>();
    _video->Unit = unit;
    _video->OpenedAt = Now();
    bool isCompleted = true;
    switch (_settings.Policy) {
        // No end timer is started, so the video stays open until CompleteVideo or CloseVideo.
        case AdOutcomePolicy::Manual:
            return;
        case AdOutcomePolicy::Decline:
            isCompleted = false;
            break;
        case AdOutcomePolicy::Random:
            isCompleted = Random::Value01() < 0.5f;
            break;
        case AdOutcomePolicy::Complete:
        // Reached when the policy changed after the ad had loaded, as WillFill refuses new loads
        // under it; the video then plays to its end.
        case AdOutcomePolicy::Unavailable:
            break;
    }
    // A declined video is closed half way through.
    const float seconds = isCompleted ? _settings.VideoSeconds : _settings.VideoSeconds * 0.5f;
    _video->EndTimer = _scheduler.After(seconds, [this, isCompleted] { EndVideo(isCompleted); });
}

// Not limited to the Manual policy: it also cuts short a video that has an end timer.
bool LocalRewardedAdService::CompleteVideo() {
    if (_video == nullptr) {
        return false;
    }
    EndVideo(true);
    return true;
}

bool LocalRewardedAdService::CloseVideo() {
    if (_video == nullptr) {
        return false;
    }
    EndVideo(false);
    return true;
}

// Needs an open video. CompleteVideo and CloseVideo check for one, and the timer belongs to the
// video itself.
void LocalRewardedAdService::EndVideo(bool isCompleted) {
    // Copied first, because the reset destroys the string that the events still need.
    const std::string unit = _video->Unit;
    _video.reset();  // also drops the end timer, which may be the caller: it is not touched after this
    if (!isCompleted) {
        ++_statistics.VideosClosed;
        Post([this, unit] { _onHidden.Invoke(unit); });
        return;
    }
    ++_statistics.VideosCompleted;
    const AdReward reward{_settings.RewardLabel, _settings.RewardAmount};
    if (_settings.IsRewardAfterHidden) {
        // The reward is posted from within the hidden event, so it comes after it. A hidden
        // handler may destroy the service, and the check in Post was made before that handler ran,
        // so a second watch is needed before `this` is used again.
        Post([this, unit, reward, alive = _lifetime.MakeWatch()] {
            _onHidden.Invoke(unit);
            if (alive.IsAlive()) {
                Post([this, unit, reward] { _onRewardReceived.Invoke(unit, reward); });
            }
        });
        return;
    }
    Post([this, unit, reward] { _onRewardReceived.Invoke(unit, reward); });
    Post([this, unit] { _onHidden.Invoke(unit); });
}

void LocalRewardedAdService::ShowDiagnosticsScreen() {
    _isDiagnosticsScreenShown = true;
    Log::Info("Local ad service diagnostics:\n{}", DiagnosticsText());
}

std::string LocalRewardedAdService::DiagnosticsText() const {
    std::string text = "Rewarded video ad service (local)\n";
    text += fmt::format("Application key: {}\n", _isKeySet ? "set" : "missing");
    text +=
        fmt::format("State: {}\n",
                    _isInitialized ? "initialised" : (_isInitializing ? "initialising" : "not initialised"));
    text += fmt::format("Policy: {}; fill rate {:.0f} %; load latency {:.1f} s; video {:.1f} s\n",
                        ToString(_settings.Policy), _settings.FillRate * 100.0f, _settings.LoadLatencySeconds,
                        _settings.VideoSeconds);
    // The map keeps the units sorted by name, so the lines come in a stable order.
    for (const auto& [unit, status] : _units) {
        const char* state = "idle";
        switch (status.State) {
            case UnitState::Idle:
                break;
            case UnitState::Loading:
                state = "loading";
                break;
            case UnitState::Ready:
                state = "ready";
                break;
            case UnitState::Failed:
                state = "load failed";
                break;
        }
        // The code is printed for failed units only, since LastErrorCode keeps its old value after
        // a later load succeeds.
        text += status.State == UnitState::Failed
                    ? fmt::format("Unit {}: {} (error {})\n", unit, state, status.LastErrorCode)
                    : fmt::format("Unit {}: {}\n", unit, state);
    }
    if (_video != nullptr) {
        text += fmt::format("Video: showing {} for {:.1f} s\n", _video->Unit, Now() - _video->OpenedAt);
    } else {
        text += "Video: none\n";
    }
    text += fmt::format(
        "Loads: {} requested, {} failed. Shows: {} requested, {} completed, {} closed, {} failed\n",
        _statistics.LoadsRequested, _statistics.LoadsFailed, _statistics.ShowsRequested,
        _statistics.VideosCompleted, _statistics.VideosClosed, _statistics.DisplayFailures);
    return text;
}

Subscription LocalRewardedAdService::SubscribeInitialized(std::function<void()> handler) {
    return _onInitialized.Add(std::move(handler));
}
Subscription LocalRewardedAdService::SubscribeRewardedLoaded(
    std::function<void(const std::string&)> handler) {
    return _onLoaded.Add(std::move(handler));
}
Subscription LocalRewardedAdService::SubscribeRewardedLoadFailed(
    std::function<void(const std::string&, int)> handler) {
    return _onLoadFailed.Add(std::move(handler));
}
Subscription LocalRewardedAdService::SubscribeRewardedHidden(
    std::function<void(const std::string&)> handler) {
    return _onHidden.Add(std::move(handler));
}
Subscription LocalRewardedAdService::SubscribeRewardReceived(
    std::function<void(const std::string&, const AdReward&)> handler) {
    return _onRewardReceived.Add(std::move(handler));
}
Subscription LocalRewardedAdService::SubscribeRewardedDisplayFailed(
    std::function<void(const std::string&, int)> handler) {
    return _onDisplayFailed.Add(std::move(handler));
}

// Release detaches the callback from any member of the service, so the watch is what stops an
// event from running on a destroyed one.
void LocalRewardedAdService::Post(std::function<void()> event) {
    _scheduler
        .NextFrame([alive = _lifetime.MakeWatch(), event = std::move(event)] {
            if (alive.IsAlive()) {
                event();
            }
        })
        .Release();
}

// Unavailable overrides the fill rate. Otherwise a rate of 1 or more fills without a draw, and a
// rate of 0.8 fills when the draw is below 0.8.
bool LocalRewardedAdService::WillFill() const {
    if (_settings.Policy == AdOutcomePolicy::Unavailable) {
        return false;
    }
    return _settings.FillRate >= 1.0f || Random::Value01() < _settings.FillRate;
}

// Without an engine the clock stands at 0, so an open video is listed as showing for 0.0 s.
double LocalRewardedAdService::Now() const {
    return Engine::HasInstance() ? Engine::Instance().Time() : 0.0;
}

}  // namespace engine
