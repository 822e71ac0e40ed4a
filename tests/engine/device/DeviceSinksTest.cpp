/*
 * Runs the file-backed analytics, attribution and notification services against a temporary
 * directory and checks what reaches the file, the log and the listeners. Time comes from a virtual
 * clock that stands still until advanced, so timestamps can be compared exactly. Dependency checks
 * answer through the engine's scheduler and need a frame to arrive, while events are written
 * within the call. The in-memory analytics service and the clock itself are checked at the end.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/device/FileAnalyticsService.h"
#include "engine/device/FileAttributionService.h"
#include "engine/device/FileNotificationService.h"
#include "engine/device/RecordingAnalyticsService.h"
#include "engine/device/VirtualDeviceClock.h"
#include "engine/log/Log.h"
#include "support/TempDirectory.h"

namespace {

// Parses each line on its own, so a record broken over two lines throws and fails the test. A
// missing file gives an empty list.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& path) {
    std::vector<nlohmann::json> records;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        records.push_back(nlohmann::json::parse(line));
    }
    return records;
}

// 2024-05-01T12:00:00Z
const auto MOMENT = std::chrono::system_clock::time_point(std::chrono::seconds(1714564800));

// Services are locals of the tests and are destroyed before these members, so the scheduler and
// clock references they are given stay valid throughout.
class DeviceSinksTest : public ::testing::Test {
  protected:
    support::TempDirectory _dir;
    engine::LogCapture _log;
    engine::Engine _engine;
    engine::VirtualDeviceClock _clock{MOMENT};
};

TEST_F(DeviceSinksTest, AnalyticsCheckAnswersOnTheNextFrameNotInsideTheCall) {
    engine::FileAnalyticsService analytics(_engine.GetScheduler(), _clock, _dir.Path());
    std::vector<engine::DependencyStatus> answers;
    analytics.CheckDependenciesAsync([&](engine::DependencyStatus s) { answers.push_back(s); });
    EXPECT_TRUE(answers.empty());
    _engine.Frame(0.02f);
    EXPECT_EQ(answers, (std::vector<engine::DependencyStatus>{engine::DependencyStatus::Available}));
    // A second frame must not repeat the answer: the callback belongs to one check only.
    _engine.Frame(0.02f);
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(DeviceSinksTest, AnalyticsCheckReportsAnUnwritableDirectory) {
    // An ordinary file stands where the service expects a directory, so nothing can be created
    // beneath it. Unlike removed write permissions, this also works when the tests run as root.
    const std::filesystem::path blocker = _dir / "blocker";
    std::ofstream(blocker) << "x";
    engine::FileAnalyticsService analytics(_engine.GetScheduler(), _clock, blocker);
    std::optional<engine::DependencyStatus> answer;
    analytics.CheckDependenciesAsync([&](engine::DependencyStatus s) { answer = s; });
    _engine.Frame(0.02f);
    // The failure arrives through the same callback as success. An empty optional would not
    // compare equal, so this also catches a callback that never ran.
    EXPECT_EQ(answer, engine::DependencyStatus::Unwritable);
    EXPECT_EQ(_log.ErrorCount(), 1u);
    // Events still never throw or crash; each failure is a clear line.
    analytics.LogEvent("PlayerProfile", "Level", 2);
    EXPECT_TRUE(_log.ContainsFragment("Analytics event not stored"));
}

TEST_F(DeviceSinksTest, AnalyticsEventsAreAppendedAsJsonLinesWithALogLineEach) {
    engine::FileAnalyticsService analytics(_engine.GetScheduler(), _clock, _dir.Path());
    analytics.LogEvent("PlayerProfile", "Level", 5);
    // Moves the second timestamp to 12:00:01.500, which checks that milliseconds are written.
    _clock.AdvanceSeconds(1.5);
    analytics.LogEvent("Ads", "StartedVideo", "Booster_Reward");
    // The quote and the newline have to be escaped in the file; a raw newline would split this
    // record and break the one-record-per-line format.
    analytics.LogEvent("Odd", "Text", "quote \" and\nnewline");
    const auto records = ReadLines(_dir / "analytics.jsonl");
    ASSERT_EQ(records.size(), 3u);
    // Comparing the whole object rules out extra fields and shows that 5 is stored as a number,
    // not as text.
    EXPECT_EQ(records[0], (nlohmann::json{{"time", "2024-05-01T12:00:00.000Z"},
                                          {"event", "PlayerProfile"},
                                          {"parameter", "Level"},
                                          {"value", 5}}));
    EXPECT_EQ(records[1]["time"], "2024-05-01T12:00:01.500Z");
    EXPECT_EQ(records[1]["value"], "Booster_Reward");
    EXPECT_EQ(records[2]["value"], "quote \" and\nnewline");
    // The log line shows numbers bare and text in quotes, so 5 and "5" can be told apart there
    // too.
    EXPECT_TRUE(_log.Contains("Analytics event: PlayerProfile Level=5"));
    EXPECT_TRUE(_log.Contains("Analytics event: Ads StartedVideo=\"Booster_Reward\""));
}

TEST_F(DeviceSinksTest, ListenersHearEveryEventAndNotificationEvenWhenTheFileCannotTakeIt) {
    const std::filesystem::path blocker = _dir / "blocker";
    std::ofstream(blocker) << "x";
    // The same expectations hold for a writable directory and a blocked one: listeners do not
    // depend on the write succeeding.
    for (const std::filesystem::path& directory : {_dir.Path(), blocker}) {
        SCOPED_TRACE(directory.string());
        engine::FileAnalyticsService analytics(_engine.GetScheduler(), _clock, directory);
        std::vector<std::string> events;
        {
            // The subscription lasts as long as this object. Leaving the block ends it, so the
            // event logged afterwards is not heard.
            const engine::Subscription listening =
                analytics.AddEventListener([&](std::string_view event, std::string_view parameter) {
                    events.push_back(std::string(event) + "/" + std::string(parameter));
                });
            analytics.LogEvent("Tutorial", "TutorialStepCompleted", 1);
            analytics.LogEvent("Ads", "StartedVideo", "Investment");
        }
        analytics.LogEvent("Tutorial", "TutorialStepCompleted", 2);  // no longer listening
        // Listeners receive the event and parameter names but not the value, hence only two parts
        // per entry.
        EXPECT_EQ(events, (std::vector<std::string>{"Tutorial/TutorialStepCompleted", "Ads/StartedVideo"}));

        engine::FileNotificationService notifications(directory);
        notifications.Initialize({});
        std::vector<std::string> bodies;
        const engine::Subscription listening = notifications.AddScheduledListener(
            [&](const engine::LocalNotification& n) { bodies.push_back(n.Body()); });
        auto notification = notifications.CreateNotification();
        ASSERT_NE(notification, nullptr);
        notification->SetBody("Come back");
        notifications.Schedule(std::move(notification));
        // A null notification is tolerated and not announced: the list of bodies still has one
        // entry.
        notifications.Schedule(nullptr);
        EXPECT_EQ(bodies, std::vector<std::string>{"Come back"});
    }
}

TEST_F(DeviceSinksTest, AttributionTokensAreAppendedAsJsonLines) {
    // The "nested" directory is not made by the test; the service has to create it before it can
    // append.
    engine::FileAttributionService attribution(_clock, _dir / "nested");
    attribution.TrackEvent("ab12cd");
    attribution.TrackEvent("zz99yy");
    const auto records = ReadLines(_dir / "nested" / "attribution.jsonl");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], (nlohmann::json{{"time", "2024-05-01T12:00:00.000Z"}, {"token", "ab12cd"}}));
    EXPECT_EQ(records[1]["token"], "zz99yy");
    EXPECT_TRUE(_log.Contains("Attribution event: ab12cd"));
}

// This service holds the callback until CompleteCheck is called, so a test decides both the moment
// and the result. No engine frame is involved.
TEST_F(DeviceSinksTest, RecordingAnalyticsKeepsEventsAndAnswersWhenTold) {
    engine::RecordingAnalyticsService analytics;
    std::optional<engine::DependencyStatus> answer;
    analytics.CheckDependenciesAsync([&](engine::DependencyStatus s) { answer = s; });
    EXPECT_TRUE(analytics.IsCheckPending());
    EXPECT_FALSE(answer);
    EXPECT_TRUE(analytics.CompleteCheck(engine::DependencyStatus::Unwritable));
    EXPECT_EQ(answer, engine::DependencyStatus::Unwritable);
    // The pending callback was used up by the first completion, so there is nothing left to answer
    // and the call returns false.
    EXPECT_FALSE(analytics.CompleteCheck());
    analytics.LogEvent("Tutorial", "TutorialStepCompleted", 3);
    analytics.LogEvent("Rate", "PlayerFeedback", "4");
    // The integer 3 and the text "4" keep their types in the recorded events.
    EXPECT_EQ(analytics.Events(),
              (std::vector<engine::AnalyticsEvent>{{"Tutorial", "TutorialStepCompleted", 3},
                                                   {"Rate", "PlayerFeedback", "4"}}));
}

TEST(VirtualDeviceClock, MovesOnlyForwardAndOnlyWhenAdvanced) {
    engine::VirtualDeviceClock clock(MOMENT);
    EXPECT_EQ(clock.Now(), MOMENT);
    clock.AdvanceSeconds(1.0 / 60.0);
    clock.Advance(std::chrono::minutes(10));  // a simulated time away
    // A negative step is ignored rather than turning the clock back.
    clock.AdvanceSeconds(-5.0);
    // 1/60 s is about 16.67 ms and ten minutes are 600000 ms; the sum is cut to whole
    // milliseconds, giving 600016. Had the negative step counted, the result would be 5000 lower.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(clock.Now() - MOMENT).count(), 600016);
}

TEST(VirtualDeviceClock, StartsAtTheRealTimeByDefault) {
    const auto before = std::chrono::system_clock::now();
    engine::VirtualDeviceClock clock;
    // Two readings of the system clock enclose the starting time, so the check needs no assumed
    // tolerance.
    EXPECT_GE(clock.Now(), before);
    EXPECT_LE(clock.Now(), std::chrono::system_clock::now());
}

}  // namespace
