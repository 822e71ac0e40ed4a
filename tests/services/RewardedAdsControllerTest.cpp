/*
 * Follows rewarded videos from loading to the answer their requester gets, with the controller
 * over a local ad service and time advanced by hand in frames. A test builds both with Make or
 * MakeReady, asks for a video, steps the engine through playing, hiding and the grace period, and
 * compares the answers with the analytics, attribution and log records. The fixture's tests share
 * those recorders, so MakeReady clears them once a video is loaded. The binding test at the end
 * resolves the controller from the dependency container with the shipped settings.
 */
#include "services/RewardedAdsController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/AttributionTokens.h"
#include "engine/ads/LocalRewardedAdService.h"
#include "engine/core/Engine.h"
#include "engine/device/RecordingAnalyticsService.h"
#include "engine/device/RecordingAttributionService.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "game/GameSettingsInstaller.h"

namespace {

using zrv::AdState;

constexpr const char* KEY = "test-key-7f3a";
constexpr const char* UNIT = "unit_rv";
// A quarter second divides the times set in Make evenly: 2 frames to initialise, 4 to load, 8 to
// play. It is also exact in binary, so adding frames up brings no rounding drift.
constexpr float FRAME = 0.25f;

const std::string& StartToken() {
    return zrv::AttributionTokens::Get(zrv::AttributionRole::RewardedStart);
}
const std::string& SuccessToken() {
    return zrv::AttributionTokens::Get(zrv::AttributionRole::RewardedSuccess);
}

// The controller over a real local ad service, stepped by hand, with recording analytics and attribution.
class RewardedAdsControllerTest : public ::testing::Test {
  protected:
    // The three times are overwritten whatever the caller passes, because the frame counts in the
    // tests rest on them; the policy and the other options are kept. Table tests call this once
    // per row, which gives each row a new service and controller while the engine runs on.
    void Make(engine::LocalAdServiceSettings settings) {
        settings.InitializeSeconds = 0.5f;
        settings.LoadLatencySeconds = 1.0f;
        settings.VideoSeconds = 2.0f;
        _service = std::make_unique<engine::LocalRewardedAdService>(_engine.GetScheduler(), settings);
        _controller = std::make_unique<zrv::RewardedAdsController>(_settings, _service.get(), _analytics,
                                                                   _attribution, _engine.GetScheduler());
        _controller->Initialize();
    }

    // Made, initialised and with a video loaded; the records are cleared.
    void MakeReady(engine::AdOutcomePolicy policy, bool isRewardAfterHidden = false) {
        engine::LocalAdServiceSettings settings;
        settings.Policy = policy;
        settings.IsRewardAfterHidden = isRewardAfterHidden;
        Make(settings);
        // Initialising and loading take 0.5 s + 1 s, which is 6 frames; 2 are spare.
        Step(8);
        // A fatal check leaves only this helper, not the test that called it, so the calling test
        // still runs on after a failure here.
        ASSERT_TRUE(_controller->IsRewardedVideoAvailable());
        _analytics.Clear();
        _attribution.Clear();
        _log.Clear();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            _engine.Frame(FRAME);
        }
    }

    // The returned handler keeps a reference to the vector, which therefore has to live until the
    // last possible answer.
    std::function<void(AdState)> Recorder(std::vector<AdState>& into) {
        return [&into](AdState s) { into.push_back(s); };
    }

    engine::LogCapture _log;
    engine::Engine _engine;
    engine::RecordingAnalyticsService _analytics;
    engine::RecordingAttributionService _attribution;
    zrv::AdsSettings _settings{KEY, UNIT};
    std::unique_ptr<engine::LocalRewardedAdService> _service;
    // Members are destroyed in reverse order, so the controller goes first, then the service, and
    // only then the recorders and the engine whose scheduler both were given.
    std::unique_ptr<zrv::RewardedAdsController> _controller;
};

TEST_F(RewardedAdsControllerTest, InitialisesTheServiceAndKeepsAVideoLoaded) {
    int loaded = 0;
    Make({});
    // Added after Initialize but before the first frame; loading needs frames to pass, so the
    // first load is still counted.
    auto listener = _controller->AddRewardedVideoLoadedListener([&] { ++loaded; });
    EXPECT_FALSE(_controller->IsRewardedVideoAvailable());
    Step(8);
    EXPECT_TRUE(_service->IsInitialized()) << "the key from the settings was given to the service";
    EXPECT_TRUE(_controller->IsRewardedVideoAvailable());
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(_log.Contains("Initialising the rewarded-video ad service."));
    EXPECT_TRUE(_log.Contains("Rewarded-video ad service initialised."));

    // After a show the next video is loaded: listeners hear of it again.
    _controller->TryShowRewardedVideo("Investment", nullptr);
    EXPECT_FALSE(_controller->IsRewardedVideoAvailable());
    // Five seconds cover the 2 s video and the 1 s load that follows it.
    Step(20);
    EXPECT_TRUE(_controller->IsRewardedVideoAvailable());
    EXPECT_EQ(loaded, 2);
    for (const std::string& line : _log.Lines()) {
        EXPECT_EQ(line.find(KEY), std::string::npos) << "the key is never logged: " << line;
    }
}

TEST_F(RewardedAdsControllerTest, RequestWithoutAVideoIsRefusedAtOnceAfterTheStartEvent) {
    Make({});  // nothing loaded yet
    std::vector<AdState> outcomes;
    std::vector<std::string> tokensAtAnswer;
    size_t analyticsAtAnswer = 0;
    _controller->TryShowRewardedVideo("Booster_Reward", [&](AdState s) {
        outcomes.push_back(s);
        // Copied inside the handler, because the order is what counts: the start token and the
        // analytics event have to be recorded before the requester is answered.
        tokensAtAnswer = _attribution.Tokens();
        analyticsAtAnswer = _analytics.Events().size();
    });
    // No frame has passed since the request, so the refusal has to come from within the call
    // itself.
    EXPECT_EQ(outcomes, std::vector<AdState>{AdState::AdNotAvailable});
    EXPECT_EQ(tokensAtAnswer, std::vector<std::string>{StartToken()});
    EXPECT_EQ(analyticsAtAnswer, 1u);
    // A refused request is reported as FailedToStartVideo in place of StartedVideo, while the
    // attribution start token is sent in both cases.
    EXPECT_EQ(
        _analytics.Events(),
        (std::vector<engine::AnalyticsEvent>{{"Ads", "FailedToStartVideo", std::string("Booster_Reward")}}));
    EXPECT_EQ(
        _log.Count("Can't show rewarded video: video is not available (the next video is still loading)."),
        1u);
    EXPECT_EQ(_log.ErrorCount(), 0u) << "waiting for a video is no fault";
    // The load finishes during these 5 s; the refused request is not kept waiting for it and gets
    // no second answer.
    Step(20);
    EXPECT_EQ(outcomes.size(), 1u);
}

// A request between two videos is an ordinary wait: an info line says which one, never an error line.
TEST_F(RewardedAdsControllerTest, RequestWithoutAVideoSaysWhyWithoutAnError) {
    struct Case {
        const char* Name;
        engine::AdOutcomePolicy Policy;
        // For the failed load, 8 frames end at 2 s: after the failure at 1.5 s and before the
        // retry at 4.5 s, so the controller is between two attempts.
        int FramesBefore;
        bool IsShowingFirst;
        const char* Reason;
    };
    for (const Case& c : std::vector<Case>{
             {"a video plays", engine::AdOutcomePolicy::Manual, 8, true, "another video is showing"},
             {"the next one loads", engine::AdOutcomePolicy::Complete, 0, false,
              "the next video is still loading"},
             {"the load failed", engine::AdOutcomePolicy::Unavailable, 8, false,
              "the last load failed; retrying"},
         }) {
        SCOPED_TRACE(c.Name);
        engine::LocalAdServiceSettings settings;
        settings.Policy = c.Policy;
        Make(settings);
        Step(c.FramesBefore);
        if (c.IsShowingFirst) {
            // Under the Manual policy this video stays open until the test ends it, so the request
            // below meets one that is still showing.
            _controller->TryShowRewardedVideo("Investment", nullptr);
            Step(1);
        }
        // Also drops the error line of the failed load, which would otherwise count against the
        // request.
        _log.Clear();
        std::vector<AdState> outcomes;
        _controller->TryShowRewardedVideo("Booster_Cars", Recorder(outcomes));
        EXPECT_EQ(outcomes, std::vector<AdState>{AdState::AdNotAvailable});
        EXPECT_EQ(
            _log.Count(std::string("Can't show rewarded video: video is not available (") + c.Reason + ")."),
            1u);
        EXPECT_EQ(_log.ErrorCount(), 0u);
    }
}

// One show through to its outcome, for each way a video can end and both orders of a real service's
// reward and hidden events.
TEST_F(RewardedAdsControllerTest, EveryShowIsAnsweredExactlyOnce) {
    struct Case {
        const char* Name;
        engine::AdOutcomePolicy Policy;
        bool IsRewardAfterHidden;
        AdState Expected;
        // Decides the success analytics event and the success token too: the three go together or
        // not at all.
        bool IsSuccessLogged;
        // False in each row: a reward that follows the hide within the grace period is an ordinary
        // success, and a video closed early brings no reward that could be late.
        bool IsLateRewardLogged;
    };
    const Case cases[] = {
        {"completed", engine::AdOutcomePolicy::Complete, false, AdState::RewardReceived, true, false},
        {"closed early", engine::AdOutcomePolicy::Decline, false, AdState::RewardDeclined, false, false},
        {"closed early, service rewards after hiding", engine::AdOutcomePolicy::Decline, true,
         AdState::RewardDeclined, false, false},
        {"completed, reward after hidden", engine::AdOutcomePolicy::Complete, true, AdState::RewardReceived,
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MakeReady(c.Policy, c.IsRewardAfterHidden);
        std::vector<AdState> outcomes;
        _controller->TryShowRewardedVideo("TripleLevelUpReward", Recorder(outcomes));
        EXPECT_TRUE(outcomes.empty()) << "the outcome comes when the video ends";
        // Ten seconds leave room for the 2 s video, the 1 s grace period and the 1 s load of the
        // next video.
        Step(40);
        EXPECT_EQ(outcomes, std::vector<AdState>{c.Expected});

        // Compared in order and in full, so an extra event fails the test as well. A declined show
        // adds nothing after its start event.
        std::vector<engine::AnalyticsEvent> analytics{
            {"Ads", "StartedVideo", std::string("TripleLevelUpReward")}};
        std::vector<std::string> tokens{StartToken()};
        if (c.IsSuccessLogged) {
            analytics.push_back({"Ads", "VideoRewardReceived", std::string("Reward: 1 Reward")});
            tokens.push_back(SuccessToken());
        }
        EXPECT_EQ(_analytics.Events(), analytics);
        EXPECT_EQ(_attribution.Tokens(), tokens);
        EXPECT_EQ(_log.Contains("Rewarded ad: SUCCESS. Firing reward received."), c.IsSuccessLogged);
        EXPECT_EQ(_log.Contains("Rewarded ad: CLOSED before the reward. Firing reward declined."),
                  c.Expected == AdState::RewardDeclined);
        EXPECT_EQ(_log.ContainsFragment("reward received after the video was hidden"), c.IsLateRewardLogged);
        EXPECT_EQ(_log.ErrorCount(), c.IsLateRewardLogged ? 1u : 0u);
        EXPECT_TRUE(_controller->IsRewardedVideoAvailable()) << "the next video was loaded";
    }
}

TEST_F(RewardedAdsControllerTest, AVideoHiddenBeforeItsRewardIsAnsweredAfterTheGracePeriod) {
    MakeReady(engine::AdOutcomePolicy::Decline);
    std::vector<AdState> outcomes;
    _controller->TryShowRewardedVideo("Booster_Cars", Recorder(outcomes));
    int frames = 0;
    // Waits for the log line instead of a fixed number of frames, so the grace period is measured
    // from the hide itself. The limit of 40 frames ends the loop if the line never comes.
    while (!_log.ContainsFragment("hidden before its reward; waiting 1 s") && frames < 40) {
        Step();
        ++frames;
    }
    // Answered once the grace has run out (four frames of 0.25 s), not before.
    Step(3);
    EXPECT_TRUE(outcomes.empty());
    Step();
    EXPECT_EQ(outcomes, std::vector<AdState>{AdState::RewardDeclined});
}

TEST_F(RewardedAdsControllerTest, ARewardLaterThanTheGracePeriodIsNotGranted) {
    MakeReady(engine::AdOutcomePolicy::Complete, true);
    std::vector<AdState> outcomes;
    _controller->TryShowRewardedVideo("Booster_Cars", Recorder(outcomes));
    int frames = 0;
    while (!_log.ContainsFragment("hidden before its reward; waiting 1 s") && frames < 40) {
        Step();
        ++frames;
    }
    // One long frame: the wait ends before the service's reward comes.
    _engine.Frame(1.5f);
    Step(2);
    // The late reward neither changes the answer nor adds a second one, and no success token goes
    // out for it.
    EXPECT_EQ(outcomes, std::vector<AdState>{AdState::RewardDeclined});
    EXPECT_TRUE(_log.ContainsFragment("reward received after the video was hidden"));
    EXPECT_EQ(std::count(_attribution.Tokens().begin(), _attribution.Tokens().end(), SuccessToken()), 0);
}

TEST_F(RewardedAdsControllerTest, ANewShowDuringTheGracePeriodAnswersTheHiddenOneFirst) {
    MakeReady(engine::AdOutcomePolicy::Manual);
    std::vector<AdState> first;
    std::vector<AdState> second;
    _controller->TryShowRewardedVideo("DoubleOfflineIncome", Recorder(first));
    // Asked of the service directly, since the controller would start the next load only after the
    // first video is hidden.
    _service->LoadRewardedAd(UNIT);
    Step(5);  // the second video has loaded
    ASSERT_TRUE(_service->CloseVideo());
    Step();  // hidden: the wait starts
    ASSERT_TRUE(_controller->IsRewardedVideoAvailable());
    _controller->TryShowRewardedVideo("Investment", Recorder(second));
    // Checked before another frame runs: the new request settles the hidden show at once, without
    // waiting for the rest of its second.
    EXPECT_EQ(first, std::vector<AdState>{AdState::RewardDeclined});
    EXPECT_TRUE(second.empty());
    ASSERT_TRUE(_service->CompleteVideo());
    // These 2.5 s outlast the first show's grace period, so a wait left running would show up as a
    // second answer or would disturb the new show.
    Step(10);
    EXPECT_EQ(first, std::vector<AdState>{AdState::RewardDeclined});
    EXPECT_EQ(second, std::vector<AdState>{AdState::RewardReceived});
}

TEST_F(RewardedAdsControllerTest, DisplayFailureDeclines) {
    engine::LocalAdServiceSettings settings;
    // A rate of 1 makes each show fail to display.
    settings.DisplayFailureRate = 1.0f;
    Make(settings);
    Step(8);
    _analytics.Clear();
    std::vector<AdState> outcomes;
    _controller->TryShowRewardedVideo("Investment", Recorder(outcomes));
    Step(40);
    EXPECT_EQ(outcomes, std::vector<AdState>{AdState::RewardDeclined});
    EXPECT_TRUE(_log.Contains("Rewarded ad: FAILED. Firing reward declined."));
    // The failure is the second event, after the one reported when the show began.
    ASSERT_EQ(_analytics.Events().size(), 2u);
    EXPECT_EQ(_analytics.Events()[1],
              (engine::AnalyticsEvent{
                  "Ads", "VideoRewardFailed",
                  "ErrorCode:" + std::to_string(engine::LocalRewardedAdService::ERROR_DISPLAY_FAILED)}));
    EXPECT_TRUE(_controller->IsRewardedVideoAvailable()) << "the ad that failed to display is still there";
}

TEST_F(RewardedAdsControllerTest, SecondRequestWhileTheFirstVideoIsOpenDropsTheFirstHandler) {
    MakeReady(engine::AdOutcomePolicy::Manual);
    std::vector<AdState> first;
    std::vector<AdState> second;
    _controller->TryShowRewardedVideo("DoubleOfflineIncome", Recorder(first));
    _service->LoadRewardedAd(UNIT);  // a second video becomes available while the first plays
    Step(4);
    ASSERT_TRUE(_controller->IsRewardedVideoAvailable());
    // The first video is still open here, unlike in the grace-period test, where it was already
    // hidden. An open show has no outcome yet, so its handler is replaced rather than answered.
    _controller->TryShowRewardedVideo("Investment", Recorder(second));
    Step(2);
    // This completes the first video, whose reward now finds no show to belong to.
    _service->CompleteVideo();
    Step(10);
    EXPECT_TRUE(first.empty()) << "the first handler is dropped without a call";
    EXPECT_EQ(second, std::vector<AdState>{AdState::RewardDeclined})
        << "the service refused the second video";
    EXPECT_EQ(std::count(_attribution.Tokens().begin(), _attribution.Tokens().end(), SuccessToken()), 0)
        << "the first video's reward went to nobody, so it is not reported as granted";
    EXPECT_TRUE(_log.ContainsFragment("reward received with no show in progress"));
}

TEST_F(RewardedAdsControllerTest, FailedLoadIsRetriedAfterThreeSeconds) {
    engine::LocalAdServiceSettings settings;
    settings.Policy = engine::AdOutcomePolicy::Unavailable;
    Make(settings);
    int loaded = 0;
    auto listener = _controller->AddRewardedVideoLoadedListener([&] { ++loaded; });
    Step(6);  // initialised after 0.5 s, the load fails at 1.5 s
    EXPECT_EQ(_log.Count("Rewarded video failed to load, error code 204."), 1u);
    EXPECT_EQ(_service->GetStatistics().LoadsRequested, 1u);

    // Changed between the failure and the retry, so the second attempt is the one that fills.
    _service->SetPolicy(engine::AdOutcomePolicy::Complete);
    Step(11);  // 2.75 s after the failure
    EXPECT_EQ(_service->GetStatistics().LoadsRequested, 1u);
    Step(1);  // 3 s: the retry starts
    EXPECT_EQ(_service->GetStatistics().LoadsRequested, 2u);
    EXPECT_EQ(loaded, 0);
    // The load time of 1 s, counted from the retry: it began at 4.5 s and the video is there at
    // 5.5 s.
    Step(4);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(_controller->IsRewardedVideoAvailable());
    EXPECT_EQ(_log.Count("Rewarded video failed to load, error code 204."), 1u);
    EXPECT_EQ(_log.ErrorCount(), 1u);
}

TEST_F(RewardedAdsControllerTest, FailingLoadsAreRetriedWithoutLimit) {
    engine::LocalAdServiceSettings settings;
    settings.Policy = engine::AdOutcomePolicy::Unavailable;
    Make(settings);
    // Two frames initialise the service and 240 make up the minute. Each round is a 1 s load and a
    // 3 s wait, so about 15 loads fit; the check below asks for 14 to allow for the edges.
    Step(2 + 4 * 60);  // a minute: one load of 1 s every 4 s
    EXPECT_GE(_service->GetStatistics().LoadsRequested, 14u);
    EXPECT_FALSE(_controller->IsRewardedVideoAvailable());
    EXPECT_EQ(_log.ErrorCount(), 1u)
        << "the first failure of the run is the error; the retries are debug lines";
    EXPECT_TRUE(_log.Contains("Rewarded video failed to load again, error code 204 (2 in a row)."));

    // A load that fills ends the run: the next failure is an error again.
    _service->SetPolicy(engine::AdOutcomePolicy::Complete);
    // Five seconds span a whole round of waiting and loading, wherever in the round the policy was
    // changed.
    Step(20);
    ASSERT_TRUE(_controller->IsRewardedVideoAvailable());
    EXPECT_TRUE(_log.ContainsFragment("Rewarded video loaded after "));
    _service->SetPolicy(engine::AdOutcomePolicy::Unavailable);
    _controller->TryShowRewardedVideo("Investment", nullptr);  // the next load starts when it is hidden
    Step(40);
    // The 10 s leave time for a failure and a failed retry, yet only the first of the new run adds
    // an error.
    EXPECT_EQ(_log.ErrorCount(), 2u);
}

TEST_F(RewardedAdsControllerTest, LoadedListenersMayRemoveThemselves) {
    Make({});
    int once = 0;
    int always = 0;
    int removed = 0;
    // Declared before it is assigned, so that the listener can capture it by reference and dispose
    // of it while being called.
    engine::Subscription self;
    self = _controller->AddRewardedVideoLoadedListener([&] {
        ++once;
        self.Dispose();
    });
    auto keep = _controller->AddRewardedVideoLoadedListener([&] { ++always; });
    auto gone = _controller->AddRewardedVideoLoadedListener([&] { ++removed; });
    // Removed before the first load, so this listener is never called.
    gone.Dispose();
    Step(8);
    _controller->TryShowRewardedVideo("Investment", nullptr);  // no handler: the outcome is only logged
    Step(20);
    EXPECT_EQ(once, 1);
    // One call for the first load and one for the load after the show: a neighbour removing itself
    // during the first round does not make this listener miss its turn.
    EXPECT_EQ(always, 2);
    EXPECT_EQ(removed, 0);
    EXPECT_TRUE(_log.Contains("Rewarded ad: SUCCESS. Firing reward received."));
}

TEST_F(RewardedAdsControllerTest, HandlerMayAskForTheNextVideo) {
    MakeReady(engine::AdOutcomePolicy::Complete);
    std::vector<AdState> outcomes;
    _controller->TryShowRewardedVideo("Investment", [&](AdState s) {
        outcomes.push_back(s);
        // Asked from inside the answer to the first show, so that show has to be finished before
        // its handler runs. The inner handler only records, which ends the chain after one more
        // request.
        _controller->TryShowRewardedVideo("Investment", Recorder(outcomes));
    });
    Step(40);
    // Fatal, because the lines below index the first two answers.
    ASSERT_GE(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0], AdState::RewardReceived);
    EXPECT_EQ(outcomes[1], AdState::AdNotAvailable) << "the next video is still loading";
}

TEST_F(RewardedAdsControllerTest, WithoutAnAdServiceEveryRequestIsGranted) {
    // A controller of the test's own with no service; the fixture's controller is not made here.
    zrv::RewardedAdsController controller(_settings, nullptr, _analytics, _attribution,
                                          _engine.GetScheduler());
    controller.Initialize();
    EXPECT_TRUE(controller.IsRewardedVideoAvailable());
    std::vector<AdState> outcomes;
    controller.TryShowRewardedVideo("TripleLevelUpReward", [&](AdState s) {
        // When the requester is answered, the start token has been sent and a success token has
        // not.
        EXPECT_EQ(_attribution.Tokens(), std::vector<std::string>{StartToken()});
        outcomes.push_back(s);
    });
    EXPECT_EQ(outcomes, std::vector<AdState>{AdState::RewardReceived});
    // A request without a handler has to work on this path too.
    controller.TryShowRewardedVideo("Investment", nullptr);
}

TEST_F(RewardedAdsControllerTest, ControllerGoneBeforeTheVideoEndsIsSafe) {
    MakeReady(engine::AdOutcomePolicy::Complete);
    _controller->TryShowRewardedVideo("Investment", [](AdState) { FAIL() << "controller is gone"; });
    // Destroyed while the video is open. The service lives on and plays it to its end in the
    // frames below, and the handler must not be called then.
    _controller.reset();
    Step(40);
}

}  // namespace

namespace {

TEST(RewardedAdsControllerBinding, IsOneServiceUnderItsInterfaceWithTheShippedSettings) {
    engine::Engine engine;
    engine::Scene scene("Main");
    engine::Container& container = engine::Container::CreateFor(scene);
    engine::RecordingAnalyticsService analytics;
    engine::RecordingAttributionService attribution;
    engine::LocalRewardedAdService service(engine.GetScheduler(), {});
    container.BindInstance<engine::IAnalyticsService>(analytics);
    container.BindInstance<engine::IAttributionService>(attribution);
    container.BindInstance<engine::IRewardedAdService>(service);
    container.BindInstance(engine.GetScheduler());
    // Supplies the settings the controller is built with; the test binds the other services
    // itself.
    zrv::GameSettingsInstaller::InstallBindings(container);
    container.BindSingle<zrv::RewardedAdsController, zrv::IAdsController>();
    // The test does not call the controller's Initialize, so the service found initialised below
    // shows that the container did.
    container.Initialize();

    zrv::IAdsController& ads = container.Resolve<zrv::IAdsController>();
    // Both lookups have to give the same object. The cast comes first because an interface part
    // may lie at a different address than the whole object.
    EXPECT_EQ(&ads, static_cast<zrv::IAdsController*>(&container.Resolve<zrv::RewardedAdsController>()));
    EXPECT_EQ(container.Resolve<zrv::RewardedAdsController>().PluginsIds().RewardedAdUnitId,
              zrv::AdsSettings::Load().RewardedAdUnitId);
    for (int i = 0; i < 20; ++i) {
        engine.Frame(0.25f);
    }
    EXPECT_TRUE(service.IsInitialized());
    EXPECT_TRUE(ads.IsRewardedVideoAvailable());
}

}  // namespace
