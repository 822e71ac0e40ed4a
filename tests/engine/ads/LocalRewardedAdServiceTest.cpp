/*
 * Drives a simulated rewarded ad service frame by frame and compares the events it emits with
 * expected lists. Make builds the service on the fixture engine's scheduler and subscribes
 * recorders; Step advances time, and the strings in _events carry the frame they arrived in. A
 * usual run sets a key, initialises, loads a unit, shows it and then steps, since events arrive in
 * a later frame and not inside the call. The last two tests need no engine and check how settings
 * and policy names are read from text.
 */
#include "engine/ads/LocalRewardedAdService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"

namespace {

constexpr const char* UNIT = "unit_a";
constexpr float FRAME = 0.25f;  // exact in binary: timers fire in a known frame

// A stepped engine and a local service whose events are recorded as "event:unit[:detail]@frame".
class LocalAdServiceTest : public ::testing::Test {
  protected:
    // Takes settings by value, so the shortened start-up changes just this copy: 0.5 s is two
    // frames of FRAME. A second call replaces the service but appends to _subs, which is why the
    // table tests clear _subs at the end of a case. The engine is kept, so frame numbers run on
    // from case to case.
    void Make(engine::LocalAdServiceSettings settings) {
        settings.InitializeSeconds = 0.5f;
        _service = std::make_unique<engine::LocalRewardedAdService>(_engine.GetScheduler(), settings);
        _subs.push_back(_service->SubscribeInitialized([this] { Record("initialized"); }));
        _subs.push_back(
            _service->SubscribeRewardedLoaded([this](const std::string& u) { Record("loaded:" + u); }));
        _subs.push_back(_service->SubscribeRewardedLoadFailed([this](const std::string& u, int code) {
            Record("loadfailed:" + u + ":" + std::to_string(code));
        }));
        _subs.push_back(
            _service->SubscribeRewardedHidden([this](const std::string& u) { Record("hidden:" + u); }));
        _subs.push_back(
            _service->SubscribeRewardReceived([this](const std::string& u, const engine::AdReward& r) {
                Record("reward:" + u + ":" + std::to_string(r.Amount) + " " + r.Label);
            }));
        _subs.push_back(_service->SubscribeRewardedDisplayFailed([this](const std::string& u, int code) {
            Record("displayfailed:" + u + ":" + std::to_string(code));
        }));
    }

    // Stamps the event with the engine's frame count at delivery, which lets a test tell two
    // events in one frame from two in successive frames.
    void Record(const std::string& event) {
        _events.push_back(event + "@" + std::to_string(_engine.FrameCount()));
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            _engine.Frame(FRAME);
        }
    }

    // Initialised and one ad of UNIT loaded; the record is cleared.
    void MakeReady(engine::LocalAdServiceSettings settings) {
        // Overrides the caller's latency so the waits below are known to suffice: five frames give
        // 1.25 s for the 0.5 s start-up, and ten give 2.5 s for the 1 s load.
        settings.LoadLatencySeconds = 1.0f;
        Make(settings);
        // DiagnosticsShowStateButNeverTheKey searches for this same text, so the two must change
        // together.
        _service->SetApplicationKey("secret-key-123");
        _service->Initialize();
        Step(5);
        _service->LoadRewardedAd(UNIT);
        Step(10);
        // A failed ASSERT returns from this helper alone; the calling test would carry on with the
        // record uncleared.
        ASSERT_TRUE(_service->IsRewardedAdReady(UNIT));
        _events.clear();
    }

    // Drops everything from the first '@', for checks where the order of events matters and the
    // exact frame does not. A unit name or label containing '@' would be cut short too.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const std::string& e : _events) {
            names.push_back(e.substr(0, e.find('@')));
        }
        return names;
    }

    // Declared first and so destroyed last: _subs goes before _service, and _service before the
    // engine whose scheduler it was given.
    engine::Engine _engine;
    std::unique_ptr<engine::LocalRewardedAdService> _service;
    std::vector<engine::Subscription> _subs;
    std::vector<std::string> _events;
};

TEST_F(LocalAdServiceTest, InitialisesOnlyWithAKeyAndAfterItsDelay) {
    engine::LogCapture log;
    Make({});
    _service->Initialize();
    // Twenty frames are 5 s, ten times the start-up delay, so a start that was merely slow would
    // have shown itself by now.
    Step(20);
    EXPECT_FALSE(_service->IsInitialized());
    EXPECT_TRUE(log.ContainsFragment("no application key"));
    EXPECT_TRUE(_events.empty());

    _service->SetApplicationKey("k");
    _service->Initialize();
    // Called while the first start is still under way, this adds no second event. One frame
    // reaches 0.25 s and the next 0.5 s, so the service turns ready exactly on the second.
    _service->Initialize();
    Step(1);
    EXPECT_FALSE(_service->IsInitialized());
    Step(1);
    EXPECT_TRUE(_service->IsInitialized());
    EXPECT_EQ(Names(), std::vector<std::string>{"initialized"});
}

TEST_F(LocalAdServiceTest, LoadBeforeInitialisationFailsInALaterFrame) {
    Make({});
    _service->LoadRewardedAd(UNIT);
    EXPECT_TRUE(_events.empty()) << "events are never delivered inside the call";
    Step();
    EXPECT_EQ(Names(), std::vector<std::string>{
                           "loadfailed:unit_a:" +
                           std::to_string(engine::LocalRewardedAdService::ERROR_NOT_INITIALIZED)});
}

TEST_F(LocalAdServiceTest, LoadFillsAfterItsLatencyAndAnswersARepeatedRequestOnce) {
    engine::LocalAdServiceSettings settings;
    settings.LoadLatencySeconds = 1.0f;
    Make(settings);
    _service->SetApplicationKey("k");
    _service->Initialize();
    Step(5);
    _events.clear();
    _service->LoadRewardedAd(UNIT);
    _service->LoadRewardedAd(UNIT);  // the load under way answers both
    // At 0.25 s a frame the 1 s latency takes four frames: after three (0.75 s) the ad is not
    // ready, after the fourth it is.
    Step(3);
    EXPECT_FALSE(_service->IsRewardedAdReady(UNIT));
    Step(1);
    EXPECT_TRUE(_service->IsRewardedAdReady(UNIT));
    EXPECT_FALSE(_service->IsRewardedAdReady("other_unit"));
    EXPECT_EQ(Names(), std::vector<std::string>{"loaded:unit_a"});
}

TEST_F(LocalAdServiceTest, LoadsThatDoNotFillReportAConfiguredCode) {
    struct Case {
        engine::AdOutcomePolicy Policy;
        float FillRate;
        bool IsFilled;
    };
    // Unavailable fails although the fill rate is 1, while Random and Complete fail because it is
    // 0. Decline and Manual load normally; their effect comes once the video is shown.
    const Case cases[] = {
        {engine::AdOutcomePolicy::Unavailable, 1.0f, false}, {engine::AdOutcomePolicy::Random, 0.0f, false},
        {engine::AdOutcomePolicy::Complete, 0.0f, false},    {engine::AdOutcomePolicy::Decline, 1.0f, true},
        {engine::AdOutcomePolicy::Manual, 1.0f, true},
    };
    for (const Case& c : cases) {
        engine::LocalAdServiceSettings settings;
        settings.Policy = c.Policy;
        settings.FillRate = c.FillRate;
        settings.LoadFailureCodes = {7, 9};
        settings.LoadLatencySeconds = 0.0f;
        Make(settings);
        _service->SetApplicationKey("k");
        _service->Initialize();
        Step(5);
        _events.clear();
        _service->LoadRewardedAd(UNIT);
        Step(2);
        SCOPED_TRACE(engine::ToString(c.Policy));
        EXPECT_EQ(_service->IsRewardedAdReady(UNIT), c.IsFilled);
        ASSERT_EQ(_events.size(), 1u);
        if (c.IsFilled) {
            EXPECT_EQ(Names()[0], "loaded:unit_a");
        } else {
            // Either configured code is accepted, because the test does not fix which one the
            // service picks.
            EXPECT_TRUE(Names()[0] == "loadfailed:unit_a:7" || Names()[0] == "loadfailed:unit_a:9")
                << Names()[0];
        }
        _subs.clear();
    }
}

TEST_F(LocalAdServiceTest, VideoEndsAsThePolicySaysWithRewardBeforeHidden) {
    struct Case {
        engine::AdOutcomePolicy Policy;
        bool IsRewardAfterHidden;
        std::vector<std::string> Expected;
        // The events come one frame after the video ends: 8 + 1 = 9 for a full video, 4 + 1 = 5
        // for one closed half way.
        int FramesToFirstEvent;  // a 2-second video at 0.25 s a frame ends in frame 8 (4 when closed half
                                 // way)
    };
    const Case cases[] = {
        {engine::AdOutcomePolicy::Complete, false, {"reward:unit_a:5 Gems", "hidden:unit_a"}, 9},
        {engine::AdOutcomePolicy::Decline, false, {"hidden:unit_a"}, 5},
        {engine::AdOutcomePolicy::Complete, true, {"hidden:unit_a", "reward:unit_a:5 Gems"}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::ToString(c.Policy)) +
                     (c.IsRewardAfterHidden ? " reward after hidden" : ""));
        engine::LocalAdServiceSettings settings;
        settings.Policy = c.Policy;
        settings.VideoSeconds = 2.0f;
        settings.RewardLabel = "Gems";
        settings.RewardAmount = 5;
        settings.IsRewardAfterHidden = c.IsRewardAfterHidden;
        MakeReady(settings);
        _service->ShowRewardedAd(UNIT);
        EXPECT_TRUE(_service->IsVideoShowing());
        EXPECT_FALSE(_service->IsRewardedAdReady(UNIT)) << "a shown ad is used up";
        Step(c.FramesToFirstEvent - 1);
        EXPECT_TRUE(_events.empty()) << "nothing before the video ends";
        // Reward and hidden normally share one frame. With the reward after hidden, a second frame
        // is needed to collect both events.
        Step(c.IsRewardAfterHidden ? 2 : 1);
        EXPECT_EQ(Names(), c.Expected);
        EXPECT_FALSE(_service->IsVideoShowing());
        _subs.clear();
        _events.clear();
    }
}

TEST_F(LocalAdServiceTest, RewardAfterHiddenComesInTheFollowingFrame) {
    engine::LocalAdServiceSettings settings;
    settings.Policy = engine::AdOutcomePolicy::Manual;
    settings.IsRewardAfterHidden = true;
    MakeReady(settings);
    _service->ShowRewardedAd(UNIT);
    ASSERT_TRUE(_service->CompleteVideo());
    Step(1);
    ASSERT_EQ(_events.size(), 1u);
    // Keeps the part from '@' on, so the two events can be compared by frame number alone.
    const std::string hiddenFrame = _events[0].substr(_events[0].find('@'));
    Step(1);
    ASSERT_EQ(_events.size(), 2u);
    // The settings name no reward, so the defaults appear: an amount of 1 and the label "Reward".
    EXPECT_EQ(Names()[1], "reward:unit_a:1 Reward");
    EXPECT_NE(_events[1].substr(_events[1].find('@')), hiddenFrame);
}

TEST_F(LocalAdServiceTest, ManualVideoStaysOpenUntilCompletedOrClosed) {
    engine::LocalAdServiceSettings settings;
    settings.Policy = engine::AdOutcomePolicy::Manual;
    settings.VideoSeconds = 1.0f;
    MakeReady(settings);
    _service->ShowRewardedAd(UNIT);
    // A hundred frames are 25 s, far past the 1 s video length, which does not end a video under
    // Manual.
    Step(100);
    EXPECT_TRUE(_service->IsVideoShowing());
    EXPECT_TRUE(_events.empty());
    // The video counts as over as soon as CloseVideo returns, so a second close or a late
    // completion is refused, although the hidden event itself waits for the next frame.
    EXPECT_TRUE(_service->CloseVideo());
    EXPECT_FALSE(_service->CloseVideo());
    EXPECT_FALSE(_service->CompleteVideo());
    Step(1);
    EXPECT_EQ(Names(), std::vector<std::string>{"hidden:unit_a"});
    EXPECT_EQ(_service->GetStatistics().VideosClosed, 1u);
}

TEST_F(LocalAdServiceTest, ShowThatCannotPlayFailsToDisplay) {
    using Service = engine::LocalRewardedAdService;
    engine::LocalAdServiceSettings settings;
    settings.Policy = engine::AdOutcomePolicy::Manual;
    MakeReady(settings);

    _service->ShowRewardedAd("never_loaded");
    Step(1);
    EXPECT_EQ(Names(), std::vector<std::string>{"displayfailed:never_loaded:" +
                                                std::to_string(Service::ERROR_NOT_READY)});

    _events.clear();
    _service->ShowRewardedAd(UNIT);
    // Showing used up the first ad, so another is requested for the same unit; the four frames
    // below cover the 1 s latency set by MakeReady.
    _service->LoadRewardedAd(UNIT);
    Step(4);
    ASSERT_TRUE(_service->IsRewardedAdReady(UNIT)) << "a second ad may load while a video plays";
    _events.clear();
    _service->ShowRewardedAd(UNIT);
    Step(1);
    EXPECT_EQ(Names(), std::vector<std::string>{"displayfailed:unit_a:" +
                                                std::to_string(Service::ERROR_ALREADY_SHOWING)});
    EXPECT_TRUE(_service->IsRewardedAdReady(UNIT));
    EXPECT_TRUE(_service->IsVideoShowing());
}

TEST_F(LocalAdServiceTest, DisplayFailureLeavesTheAdReady) {
    engine::LocalAdServiceSettings settings;
    // A rate of 1 makes the failure certain, which keeps the test free of chance. Unlike a show
    // that succeeds, this one does not use up the ad.
    settings.DisplayFailureRate = 1.0f;
    MakeReady(settings);
    _service->ShowRewardedAd(UNIT);
    Step(1);
    EXPECT_EQ(Names(),
              std::vector<std::string>{"displayfailed:unit_a:" +
                                       std::to_string(engine::LocalRewardedAdService::ERROR_DISPLAY_FAILED)});
    EXPECT_TRUE(_service->IsRewardedAdReady(UNIT));
    EXPECT_FALSE(_service->IsVideoShowing());
}

TEST_F(LocalAdServiceTest, EventsPendingWhenTheServiceIsDestroyedAreDropped) {
    engine::LocalAdServiceSettings settings;
    settings.Policy = engine::AdOutcomePolicy::Manual;
    MakeReady(settings);
    _service->ShowRewardedAd(UNIT);
    _service->CompleteVideo();
    _service->LoadRewardedAd("other");
    _subs.clear();
    _service.reset();
    // The engine outlives the service, and thirty frames (7.5 s) go well past the 1 s load
    // latency, so a task the service had left on the scheduler would come due here, after its
    // owner is gone.
    Step(30);
    EXPECT_TRUE(_events.empty());
}

TEST_F(LocalAdServiceTest, DiagnosticsShowStateButNeverTheKey) {
    // Created before MakeReady so that lines written while the key is set and the service starts
    // are captured too.
    engine::LogCapture log;
    engine::LocalAdServiceSettings settings;
    settings.Policy = engine::AdOutcomePolicy::Manual;
    MakeReady(settings);
    _service->ShowRewardedAd(UNIT);
    Step(2);
    const std::string text = _service->DiagnosticsText();
    EXPECT_NE(text.find("Application key: set"), std::string::npos) << text;
    EXPECT_NE(text.find("initialised"), std::string::npos) << text;
    EXPECT_NE(text.find("Video: showing unit_a"), std::string::npos) << text;
    EXPECT_NE(text.find("Policy: manual"), std::string::npos) << text;
    EXPECT_EQ(text.find("secret-key-123"), std::string::npos);

    EXPECT_FALSE(_service->IsDiagnosticsScreenShown());
    _service->ShowDiagnosticsScreen();
    EXPECT_TRUE(_service->IsDiagnosticsScreenShown());
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find("secret-key-123"), std::string::npos) << line;
    }
    _service->HideDiagnosticsScreen();
    EXPECT_FALSE(_service->IsDiagnosticsScreenShown());
}

TEST(LocalAdServiceSettings, ReadsJsonAndRejectsBadValues) {
    struct Case {
        const char* Json;
        bool IsValid;
        const char* ErrorFragment;
    };
    // A rejected row must name the field in its error. 1.5 is no integer code, 99999999999 exceeds
    // a 32-bit int, and the number 1 does not pass for a boolean. An array is valid JSON but is
    // refused like text that is not JSON, because the root must be an object.
    const Case cases[] = {
        {R"({})", true, ""},
        {R"({"Policy":"random","FillRate":0.25,"LoadFailureCodes":[1,2],"VideoSeconds":3,
             "RewardLabel":"Coins","RewardAmount":10,"IsRewardAfterHidden":true})",
         true, ""},
        {R"({"Policy":"sometimes"})", false, "Policy"},
        {R"({"Policy":3})", false, "Policy"},
        {R"({"LoadLatencySeconds":-1})", false, "LoadLatencySeconds"},
        {R"({"VideoSeconds":"long"})", false, "VideoSeconds"},
        {R"({"FillRate":1.5})", false, "FillRate"},
        {R"({"DisplayFailureRate":-0.1})", false, "DisplayFailureRate"},
        {R"({"LoadFailureCodes":[]})", false, "LoadFailureCodes"},
        {R"({"LoadFailureCodes":[1.5]})", false, "LoadFailureCodes"},
        {R"({"RewardAmount":99999999999})", false, "RewardAmount"},
        {R"({"IsRewardAfterHidden":1})", false, "IsRewardAfterHidden"},
        {R"([1,2])", false, "JSON object"},
        {R"(not json)", false, "JSON object"},
    };
    for (const Case& c : cases) {
        const auto settings = engine::LocalAdServiceSettings::FromJson(c.Json);
        EXPECT_EQ(static_cast<bool>(settings), c.IsValid) << c.Json;
        EXPECT_NE(settings.Error().find(c.ErrorFragment), std::string::npos)
            << c.Json << " -> " << settings.Error();
    }
    // Rereads the second row by index, so the fully filled case has to stay in that place.
    const auto read = engine::LocalAdServiceSettings::FromJson(cases[1].Json);
    ASSERT_TRUE(read);
    const engine::LocalAdServiceSettings& full = read.Value();
    EXPECT_EQ(full.Policy, engine::AdOutcomePolicy::Random);
    EXPECT_FLOAT_EQ(full.FillRate, 0.25f);
    EXPECT_EQ(full.LoadFailureCodes, (std::vector<int>{1, 2}));
    EXPECT_EQ(full.RewardLabel, "Coins");
    EXPECT_EQ(full.RewardAmount, 10);
    EXPECT_TRUE(full.IsRewardAfterHidden);
}

TEST(LocalAdServiceSettings, PolicyNamesRoundTrip) {
    // The list is written out by hand; a policy added to the enum is not covered until it is added
    // here.
    for (engine::AdOutcomePolicy p : {engine::AdOutcomePolicy::Complete, engine::AdOutcomePolicy::Decline,
                                      engine::AdOutcomePolicy::Unavailable, engine::AdOutcomePolicy::Random,
                                      engine::AdOutcomePolicy::Manual}) {
        EXPECT_EQ(engine::AdOutcomePolicyFromString(engine::ToString(p)), p);
    }
    EXPECT_FALSE(engine::AdOutcomePolicyFromString("Complete"));
}

}  // namespace
