#include "economy/OfflineGameController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common/Signals.h"
#include "engine/device/IDeviceClock.h"
#include "engine/di/Container.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/signals/SignalBus.h"
#include "portfolio/MapToken.h"
#include "portfolio/PortfolioManager.h"
#include "services/IAdsController.h"
#include "support/PortfolioTestFixture.h"
#include "support/UiFixture.h"
#include "ui/GameWindows.h"
#include "ui/UiManager.h"
#include "ui/UiViewPrefabs.h"
#include "ui/effects/MoneyReceivedEffect.h"
#include "ui/windows/WelcomeBackWindow.h"

namespace zrv::testing {
namespace {

using namespace std::chrono;
using Controller = OfflineGameController;

// The income is the paid seconds divided by the lap time, times finish reward, cars, durability
// factor and coefficient. For one hour: 3600 / 9.95 × 8 × 5 × 0.9 = 13025.1, cut to 13025.
TEST(OfflineIncomeTest, FollowsTheFormulaInItsPrecisionOrder) {
    struct Case {
        const char* Name;
        double AwaySeconds;
        float CapHours;
        int SpeedLevel;
        float FinishReward;
        int CarsLevel;
        float Durability;
        float Coefficient;
        long Expected;
    };
    const Case cases[] = {
        {"one hour", 3600.0, 10.0f, 1, 8.0f, 5, 90.0f, 1.0f, 13025},
        {"a day, capped at ten hours", 86400.0, 10.0f, 1, 8.0f, 5, 90.0f, 1.0f, 130251},
        {"lap time 7.5 s, durability factor floored at 0.5", 600.0, 10.0f, 50, 100.0f, 10, 45.0f, 1.0f,
         40000},
        {"the coefficient multiplies", 600.0, 10.0f, 50, 100.0f, 10, 45.0f, 1.5f, 60000},
        {"truncated toward zero", 10.0, 10.0f, 0, 1.0f, 1, 100.0f, 1.0f, 1},
        {"nothing away, nothing earned", 0.0, 10.0f, 1, 8.0f, 5, 90.0f, 1.0f, 0},
    };
    for (const Case& c : cases) {
        // The cap is applied in a step of its own: a day of 86400 s with a cap of ten hours
        // becomes 36000 paid seconds, and the income is computed from those.
        const double paid = Controller::PaidSeconds(c.AwaySeconds, c.CapHours);
        const std::optional<Money> earned = Controller::ComputeOfflineIncome(
            paid, c.SpeedLevel, c.FinishReward, c.CarsLevel, c.Durability, c.Coefficient);
        ASSERT_TRUE(earned.has_value()) << c.Name;
        EXPECT_EQ(*earned, Money(c.Expected)) << c.Name;
    }
    // Each speed level takes 0.05 s off a lap of 10 s, so level 1 gives 9.95 and level 50 gives
    // 7.5.
    EXPECT_EQ(Controller::LapTime(1), 9.95f);
    EXPECT_FLOAT_EQ(Controller::LapTime(99), 5.05f);  // 5.05 as single-precision sums make it
}

TEST(OfflineIncomeTest, ALapTimeThatIsNotPositivePaysNothing) {
    // At level 200 the lap time reaches 0 and above that it turns negative. Dividing by it would
    // give an infinite or negative income, so no value is returned, which is different from an
    // income of 0.
    for (const int speedLevel : {200, 201, 1000}) {
        EXPECT_LE(Controller::LapTime(speedLevel), 0.0f) << speedLevel;
        EXPECT_FALSE(Controller::ComputeOfflineIncome(3600.0, speedLevel, 8.0f, 5, 90.0f, 1.0f).has_value())
            << speedLevel;
    }
    // Level 199 is the last with a positive lap time, about 0.05 s, and still pays.
    EXPECT_TRUE(Controller::ComputeOfflineIncome(3600.0, 199, 8.0f, 5, 90.0f, 1.0f).has_value());
}

TEST(OfflineIncomeTest, OfflineTimeIsWrittenAsDaysHoursMinutesSecondsAndTicks) {
    struct Case {
        system_clock::duration Away;
        const char* Expected;
    };
    // One tick is 100 nanoseconds, which is why a fraction of a second is written with seven
    // digits.
    const auto ticks = [](int64_t n) {
        return duration_cast<system_clock::duration>(duration<int64_t, std::ratio<1, 10'000'000>>(n));
    };
    // Days appear only when there are any, followed by a dot, and the fraction only when it is not
    // zero: half a second becomes .5000000. A negative time has one minus sign in front of the
    // whole text.
    const Case cases[] = {
        {minutes(5) + seconds(12) + ticks(3456789), "00:05:12.3456789"},
        {hours(24), "1.00:00:00"},
        {hours(24 * 12 + 3) + minutes(4) + seconds(5), "12.03:04:05"},
        {seconds(0), "00:00:00"},
        {milliseconds(500), "00:00:00.5000000"},
        {-minutes(1), "-00:01:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Controller::FormatOfflineTime(c.Away), c.Expected);
    }
}

// A clock that moves only when a test changes Moment, so times away are exact and do not depend on
// how long the test runs.
class SettableClock final : public engine::IDeviceClock {
  public:
    system_clock::time_point Now() const override { return Moment; }
    system_clock::time_point Moment = system_clock::time_point(seconds(1798039800));
};

// Records video requests without answering them. The test plays the end of the video by calling
// Handler, which lets it check the state in between.
class FakeAds final : public IAdsController {
  public:
    bool IsRewardedVideoAvailable() const override { return true; }
    engine::Subscription AddRewardedVideoLoadedListener(std::function<void()>) override { return {}; }
    void TryShowRewardedVideo(const std::string& placement, std::function<void(AdState)> handler) override {
        Placements.push_back(placement);
        // Only the newest handler is kept; another request replaces the one before it and drops
        // its callback.
        Handler = std::move(handler);
    }

    std::vector<std::string> Placements;
    std::function<void(AdState)> Handler;
};

// One welcome-back window as the controller requested it. OnClosed is the player's answer, and its
// argument tells whether the doubled reward was asked for.
struct ShownWindow {
    Money Reward;
    duration<double> OfflineTime{0.0};
    std::function<void(bool)> OnClosed;
};

// Records the welcome-back windows and the money effect the controller asks for; it asks for no other.
class RecordingWindows final : public IGameWindows {
  public:
    void ShowWelcomeBackWindow(const Money& reward, duration<double> away,
                               std::function<void(bool)> onClosed) override {
        // The callback is stored and not called, so the window counts as open until the test
        // answers it.
        Windows.push_back(ShownWindow{reward, away, std::move(onClosed)});
    }
    // Both calls go into one list, so a test can check that the old effect is hidden before the
    // new one is shown.
    void HideMoneyReceivedEffect() override { Effects.push_back("hide"); }
    void ShowMoneyReceivedEffect() override { Effects.push_back("show"); }

    void ShowLevelUpWindow(float, std::function<void(bool)>) override { Unexpected(); }
    void ShowLevelUpEffect() override { Unexpected(); }
    void ShowRateUsWindow(int32_t, std::function<void(int32_t)>, std::function<void()>) override {
        Unexpected();
    }
    void HideRateUsWindow() override { Unexpected(); }
    void ShowGlobalMap() override { Unexpected(); }
    void ShowSettingsWindow(std::function<void(bool)>, std::function<void(bool)>,
                            std::function<void(bool)>) override {
        Unexpected();
    }
    void ShowBoosterWindow(BoosterType, std::function<void(bool)>) override { Unexpected(); }
    void ShowInvestmentButton(std::function<void()>) override { Unexpected(); }
    void ShowInvestmentWindow(const Money&, std::function<void(bool)>) override { Unexpected(); }

    std::vector<ShownWindow> Windows;
    std::vector<std::string> Effects;

  private:
    // Marks the test as failed without ending it, so the remaining checks still report.
    static void Unexpected() { ADD_FAILURE() << "the offline controller opened another window"; }
};

// A controller in a scene with one location (speed 1, cars 5, finish reward 8, durability 90), a clock
// the test sets and a portfolio of its own.
class OfflineControllerTest : public PortfolioFixture {
  protected:
    void SetUp() override {
        Portfolio = MakePortfolio();
        Bus.DeclareSignal<GamePausedSignal>();
        Bus.DeclareSignal<LocationChangedSignal>();
        Map->CarsLevel = 5;
        Scene = std::make_unique<engine::Scene>("Test");
        engine::Container& container = engine::Container::CreateFor(*Scene);
        container.BindInstance<IAdsController>(Ads);
        container.BindInstance<engine::SignalBus>(Bus);
        container.BindInstance<engine::IDeviceClock>(Clock);
        container.BindInstance<PortfolioManager>(*Portfolio);
        container.BindInstance<IGameWindows>(Recorder);
        Offline = &Scene->CreateObject("Offline").AddComponent<Controller>();
        Controller::Hooks hooks;
        // An empty result means that no location is shown yet. The controller then has nothing to
        // compute an income from and has to wait.
        hooks.CurrentMapData = [this] { return IsLocationShown ? Map : nullptr; };
        hooks.FinishReward = [this] { return FinishReward; };
        hooks.DurabilityValue = [] { return 90.0f; };
        // The hooks and terms are set before the scene awakens, so they are in place when the
        // controller starts.
        Offline->SetHooks(std::move(hooks));
        Offline->SetTermsSource([this] { return Terms; });
        container.InjectScene();
        // The scene awakens here but its starts stay pending until StartScene, which gives a test
        // time to store an offline moment.
        Scene->Awaken();
    }

    void TearDown() override {
        // The scene goes first because its controller uses the portfolio, bus and clock of this
        // fixture. Waiting for the save then keeps a write from running on after the test.
        Scene.reset();
        Portfolio->WaitForSave();
    }

    // Stores a moment of going offline this long before the clock's time.
    void WentOfflineAgo(system_clock::duration ago) {
        // A negative duration puts the stored moment after the clock's time, as if the device
        // clock had been set back.
        Portfolio->SetOfflineModeStartTime(PortfolioManager::EncodeOfflineTime(Clock.Moment - ago));
    }

    void StartScene() { Scene->RunPendingStarts(); }

    // The log lines this controller writes, in order.
    std::vector<std::string> OfflineLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : Log.Lines()) {
            // The portfolio's own lines about saving are left out, because they come from saves
            // and not from the controller.
            if (line.find("Game is saving") == std::string::npos &&
                line.find("Game saved") == std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    std::unique_ptr<PortfolioManager> Portfolio;
    engine::SignalBus Bus;
    SettableClock Clock;
    FakeAds Ads;
    std::shared_ptr<MapToken> Map = MapToken::CreateNew("Location1");
    bool IsLocationShown = true;
    Money FinishReward = 8;
    // The first value is the cap in hours. With these terms an hour away is worth 26050, twice the
    // 13025 the formula gives with a coefficient of 1.
    Controller::Terms Terms{10.0f, 1.0f, 2.0f};
    RecordingWindows Recorder;
    // These two are references into Recorder, so it has to be declared before them.
    std::vector<ShownWindow>& Windows = Recorder.Windows;
    std::vector<std::string>& Effects = Recorder.Effects;
    std::unique_ptr<engine::Scene> Scene;
    Controller* Offline = nullptr;
};

TEST_F(OfflineControllerTest, AnHourAwayOpensTheWelcomeBackWindowAndClosingItPaysTheDoubledSum) {
    Portfolio->Money().Set(Money(100));
    WentOfflineAgo(hours(1));
    StartScene();

    ASSERT_EQ(Windows.size(), 1u);
    EXPECT_EQ(Windows[0].Reward, Money(26050));
    EXPECT_EQ(Windows[0].OfflineTime, hours(1));
    EXPECT_EQ(Effects, std::vector<std::string>{"hide"});
    EXPECT_EQ(Portfolio->Money().Value(), Money(100));  // not before the player answers
    EXPECT_EQ(OfflineLines(),
              (std::vector<std::string>{"Offline mode exit.", "Offline time: 01:00:00",
                                        "Earned offline money: 26050", "Showing offline income window."}));

    // Closing the window without asking for the video still pays the offered sum: 100 + 26050 =
    // 26150.
    Windows[0].OnClosed(false);
    EXPECT_EQ(Portfolio->Money().Value(), Money(26150));
    EXPECT_EQ(Effects, (std::vector<std::string>{"hide", "show"}));
    EXPECT_TRUE(Ads.Placements.empty());
    EXPECT_FALSE(Portfolio->IsSaving());  // the autosave carries it
}

TEST_F(OfflineControllerTest, TheWindowShowsTheWholeTimeAwayWhileThePaidTimeIsCapped) {
    WentOfflineAgo(hours(24));
    StartScene();
    ASSERT_EQ(Windows.size(), 1u);
    // The cap cuts 24 hours to 10, which earn 130251 and, doubled, 260502. The window and the log
    // still give the full day.
    EXPECT_EQ(Windows[0].Reward, Money(260502));
    EXPECT_EQ(Windows[0].OfflineTime, hours(24));
    EXPECT_TRUE(Log.Contains("Offline time: 1.00:00:00"));
}

TEST_F(OfflineControllerTest, DoublingAsksForTheVideoAndNeverLosesTheBaseSum) {
    struct Case {
        AdState Outcome;
        long Paid;
    };
    for (const Case c : {Case{AdState::RewardReceived, 52100}, Case{AdState::RewardDeclined, 26050},
                         Case{AdState::AdNotAvailable, 26050}}) {
        Portfolio->Money().Set(Money(0));
        Windows.clear();
        Effects.clear();
        Ads.Placements.clear();
        // The moment is stored anew for each row because a paid return clears it; without this the
        // next Start would have nothing to pay.
        WentOfflineAgo(hours(1));
        Offline->Start();  // each row is one return
        ASSERT_FALSE(Windows.empty()) << ToString(c.Outcome);
        Windows.back().OnClosed(true);
        EXPECT_EQ(Ads.Placements, std::vector<std::string>{"DoubleOfflineIncome"});
        EXPECT_EQ(Portfolio->Money().Value(), Money(0)) << "paid before the video ends";
        // The sum is held back until the video reports. A reward pays 26050 twice, and the other
        // two outcomes pay it once.
        Ads.Handler(c.Outcome);
        EXPECT_EQ(Portfolio->Money().Value(), Money(c.Paid)) << ToString(c.Outcome);
        EXPECT_EQ(Effects.back(), "show");
    }
}

TEST_F(OfflineControllerTest, AShortAbsenceIsPaidSilently) {
    WentOfflineAgo(minutes(1));
    StartScene();
    EXPECT_TRUE(Windows.empty());
    // The silent path leaves the effects untouched as well; even the hide that precedes a window
    // does not come.
    EXPECT_TRUE(Effects.empty());
    EXPECT_EQ(Portfolio->Money().Value(), Money(434));  // 60 / 9.95 × 40 × 0.9 = 217, doubled
    EXPECT_FALSE(Log.Contains("Showing offline income window."));
    EXPECT_FALSE(Portfolio->IsSaving());
    // The payment only changes the portfolio in memory; it does not write a save file by itself.
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
}

TEST_F(OfflineControllerTest, NothingIsPaidWithoutAStoredMomentOrWhenTheClockWasSetBack) {
    StartScene();
    // Without a stored moment the return is logged, but there is no time line and no payment.
    EXPECT_EQ(OfflineLines(), std::vector<std::string>{"Offline mode exit."});

    WentOfflineAgo(-hours(3));  // the device clock now reads three hours before the stored moment
    Offline->Start();
    EXPECT_TRUE(Windows.empty());
    EXPECT_EQ(Portfolio->Money().Value(), Money(0));
    // The negative time is logged as it was measured, and the payout stops there, so money is not
    // taken away.
    EXPECT_TRUE(Log.Contains("Offline time: -03:00:00"));
    EXPECT_FALSE(Log.ContainsFragment("Earned offline money"));
}

TEST_F(OfflineControllerTest, AStoredMomentCenturiesOffPaysTheCappedSum) {
    // 1 and 7 lack the local-time marker and INT64_MIN holds no ticks: all lie in year 1, further back than
    // the clock's range, so the time away overflows unless it is held at the longest.
    for (const int64_t stored : {int64_t{1}, int64_t{7}, std::numeric_limits<int64_t>::min()}) {
        SCOPED_TRACE(stored);
        Windows.clear();
        Portfolio->SetOfflineModeStartTime(stored);
        Offline->Start();
        ASSERT_EQ(Windows.size(), 1u);
        EXPECT_EQ(Windows[0].Reward, Money(260502));  // as for a day away: the ten-hour cap
        // Answering settles the offer before the next row clears the list. A window dropped
        // without an answer would be paid at that point.
        Windows[0].OnClosed(false);
    }
    // The later moment comes first. Subtracting these two directly would overflow, so the result
    // is held at the longest duration, or at the most negative one when the moments are swapped.
    EXPECT_EQ(Controller::TimeAway(system_clock::time_point::max(), system_clock::time_point::min()),
              system_clock::duration::max());
    EXPECT_EQ(Controller::TimeAway(system_clock::time_point::min(), system_clock::time_point::max()),
              system_clock::duration::min());
    EXPECT_EQ(Controller::TimeAway(Clock.Moment, Clock.Moment - hours(2)), hours(2));
}

TEST_F(OfflineControllerTest, AnIncomeThatIsNotFiniteIsAnErrorAndPaysNothing) {
    // Money can hold 1 followed by 60 zeros, but the formula works with floats, whose range ends
    // near 3.4e38, so the finish reward turns infinite on the way.
    FinishReward = *Money::TryParse("1" + std::string(60, '0'));  // past the float range
    WentOfflineAgo(hours(1));
    StartScene();
    EXPECT_TRUE(Windows.empty());
    EXPECT_EQ(Portfolio->Money().Value(), Money(0));
    EXPECT_TRUE(Log.Contains("Offline income is not a finite number; nothing paid."));
}

TEST_F(OfflineControllerTest, ASpeedLevelWithoutAPositiveLapTimePaysNothing) {
    // Level 200 makes the lap time 0. The formula then yields no value, so neither a payment nor a
    // line about earned money appears.
    Map->SpeedLevel = 200;
    WentOfflineAgo(hours(1));
    StartScene();
    EXPECT_TRUE(Windows.empty());
    EXPECT_EQ(Portfolio->Money().Value(), Money(0));
    EXPECT_FALSE(Log.ContainsFragment("Earned offline money"));
}

TEST_F(OfflineControllerTest, PausingWritesTheVehiclesFirstAndKeepsTheFirstMomentUntilComingBack) {
    // A pause is ignored before the controller has started, so it has to start first.
    StartScene();
    // Plays the part of the traffic, which writes its vehicles into the map when the pause is
    // announced. The vehicle turns up in the file only if the signal is fired before the save is
    // taken.
    const engine::Subscription paused = Bus.Subscribe<GamePausedSignal>([this](const GamePausedSignal&) {
        Map->Vehicles.emplace(1, VehicleToken{3, false, 1.5f, 0.0f, -2.0f, 90.0f});
    });
    Portfolio->UpdateMapData(Map);
    const int64_t before = Portfolio->OfflineModeStartTime();
    Offline->OnApplicationPause(true);
    const int64_t first = Portfolio->OfflineModeStartTime();
    EXPECT_NE(first, before);
    EXPECT_EQ(PortfolioManager::DecodeOfflineTime(first), Clock.Moment);
    EXPECT_TRUE(Offline->IsOfflineMode());
    // Saving goes on in the background, so the file is read only after it has finished.
    Portfolio->WaitForSave();
    EXPECT_NE(ReadSaveFile().find("\"Vehicles\":[{\"NextWaypointIndex\":3"), std::string::npos);
    EXPECT_NE(ReadSaveFile().find(std::to_string(first)), std::string::npos);

    Clock.Moment += minutes(30);
    Offline->OnApplicationQuit();  // already offline
    // Quitting while already offline must not move the stored moment, or the first 30 minutes
    // would be lost. The two halves together make the hour expected below.
    EXPECT_EQ(Portfolio->OfflineModeStartTime(), first);

    Clock.Moment += minutes(30);
    Offline->OnApplicationPause(false);
    EXPECT_FALSE(Offline->IsOfflineMode());
    ASSERT_EQ(Windows.size(), 1u);
    EXPECT_EQ(Windows[0].OfflineTime, hours(1));
    const std::vector<std::string> lines = OfflineLines();
    // Only the first four lines are compared, since the lines about the payout follow them. The
    // first comes from the start, which also counts as a return.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              (std::vector<std::string>{"Offline mode exit.", "Game paused.", "Gone to offline mode.",
                                        "Game resumed."}));
}

// A pause before the start leaves no log line and no stored moment, and the resume has nothing to
// pay. Quitting is treated differently: it stores the moment even if the controller never started.
TEST_F(OfflineControllerTest, PauseAndResumeBeforeTheStartAreIgnoredButQuitGoesOffline) {
    Offline->OnApplicationPause(true);
    Offline->OnApplicationPause(false);
    EXPECT_TRUE(Log.Lines().empty());
    EXPECT_EQ(Portfolio->OfflineModeStartTime(), 0);
    Offline->OnApplicationQuit();
    EXPECT_TRUE(Log.Contains("Gone to offline mode."));
    EXPECT_NE(Portfolio->OfflineModeStartTime(), 0);
}

TEST_F(OfflineControllerTest, WithoutALocationThePayoutWaitsForTheFirstLocationChange) {
    IsLocationShown = false;
    WentOfflineAgo(hours(1));
    StartScene();
    EXPECT_FALSE(Log.Contains("Offline mode exit."));
    // The controller postponed its return and waits for the signal that a location is shown. It
    // stops listening once that has come, so a later change of location pays nothing again.
    EXPECT_EQ(Bus.SubscriberCount<LocationChangedSignal>(), 1u);

    IsLocationShown = true;
    Bus.Fire(LocationChangedSignal{true});
    ASSERT_EQ(Windows.size(), 1u);
    EXPECT_EQ(Bus.SubscriberCount<LocationChangedSignal>(), 0u);
    Bus.Fire(LocationChangedSignal{false});
    EXPECT_EQ(Windows.size(), 1u);
}

TEST_F(OfflineControllerTest, APaidAbsenceIsNotPaidAgainByAStartWithoutGoingOffline) {
    // A process that ends without a pause or quit notice (a crash) must not pay the same time twice.
    WentOfflineAgo(minutes(1));
    StartScene();
    EXPECT_EQ(Portfolio->Money().Value(), Money(434));
    // Paying clears the stored moment to 0, which means that there is nothing to pay. The second
    // start finds it empty even though two more hours have passed.
    EXPECT_EQ(Portfolio->OfflineModeStartTime(), 0);
    Clock.Moment += hours(2);
    Offline->Start();
    EXPECT_EQ(Portfolio->Money().Value(), Money(434));
    EXPECT_TRUE(Windows.empty());
}

TEST_F(OfflineControllerTest, GoingOfflineWithTheWindowOpenPaysTheBaseSumBeforeTheSave) {
    WentOfflineAgo(hours(1));
    StartScene();
    ASSERT_EQ(Windows.size(), 1u);
    Clock.Moment += minutes(5);
    Offline->OnApplicationPause(true);
    // An open window would be lost if the process ended while offline. Its base sum is therefore
    // paid on going offline and is already in the file written by that save.
    EXPECT_EQ(Portfolio->Money().Value(), Money(26050));
    Portfolio->WaitForSave();
    EXPECT_EQ(ReadSaveFile().rfind("{\"Money\":\"26050\"", 0), 0u);
    const int64_t moment = Portfolio->OfflineModeStartTime();
    EXPECT_EQ(PortfolioManager::DecodeOfflineTime(moment), Clock.Moment);

    Windows[0].OnClosed(true);  // the window answers late: the video may add its share, nothing more
    // The base was paid at the pause, so the late answer must not pay it again. The video adds
    // 26050 once, for 52100 in all.
    ASSERT_TRUE(Ads.Handler);
    Ads.Handler(AdState::RewardReceived);
    EXPECT_EQ(Portfolio->Money().Value(), Money(52100));
    // The late payment belongs to the previous absence and must not clear the moment of the one
    // that has just begun.
    EXPECT_EQ(Portfolio->OfflineModeStartTime(), moment);
}

TEST_F(OfflineControllerTest, AVideoAnswerThatNeverComesStillPaysTheBaseSum) {
    WentOfflineAgo(hours(1));
    StartScene();
    ASSERT_EQ(Windows.size(), 1u);
    Windows[0].OnClosed(true);
    // Dropping the window and then the video handler destroys the callbacks that still held the
    // unpaid sum. The base must be paid even so, without any outcome being reported.
    Windows.clear();        // the window is gone
    Ads.Handler = nullptr;  // a later request replaced ours
    EXPECT_EQ(Portfolio->Money().Value(), Money(26050));
}

TEST_F(OfflineControllerTest, ListenersHearEachPaymentOnceWithHowItWasPaid) {
    using Payment = Controller::Payment;
    struct Case {
        const char* Name;
        minutes Away;
        std::optional<bool> IsDoubled;                    // the window's answer; none for a silent payout
        std::vector<std::tuple<long, bool, bool>> Heard;  // amount, bonus, through the window
    };
    // The doubled row is heard as two payments, the base and the bonus, each of 26050, and not as
    // one of 52100. The silent one is marked as not having come through a window.
    const std::vector<Case> cases = {
        {"silent", minutes(1), std::nullopt, {{434, false, false}}},
        {"closed", minutes(60), false, {{26050, false, true}}},
        {"doubled", minutes(60), true, {{26050, false, true}, {26050, true, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Windows.clear();
        std::vector<std::tuple<long, bool, bool>> heard;
        // The subscription belongs to a single row and ends before the list it writes to, which is
        // declared above it.
        const engine::Subscription listening = Offline->AddPaymentListener([&](const Payment& p) {
            heard.emplace_back(std::stol(p.Amount.ToString()), p.IsBonus, p.IsThroughWindow);
        });
        WentOfflineAgo(c.Away);
        Offline->Start();
        if (c.IsDoubled) {
            ASSERT_EQ(Windows.size(), 1u);
            Windows[0].OnClosed(*c.IsDoubled);
            if (*c.IsDoubled) {
                Ads.Handler(AdState::RewardReceived);
            }
        }
        // Going offline again pays nothing more.
        Offline->OnApplicationPause(true);
        // The clock has not moved since the pause, so this absence lasts zero seconds and adds no
        // payment to the list.
        Offline->OnApplicationPause(false);
        EXPECT_EQ(heard, c.Heard);
    }
}

// The real window manager with the shipped window templates.
class OfflineWindowTest : public PortfolioFixture {
  protected:
    void SetUp() override {
        Portfolio = MakePortfolio();
        Bus.DeclareSignal<GamePausedSignal>();
        Bus.DeclareSignal<LocationChangedSignal>();
        Map->CarsLevel = 5;
        engine::Scene& scene = Ui.Manager->GetGameObject().GetScene();
        Offline = &scene.CreateObject("Offline").AddComponent<Controller>();
        Windows = std::make_unique<GameWindows>(*Ui.Manager);
        // The dependencies are handed over directly instead of through a container, so this
        // fixture needs no bindings. The controller lives in the window manager's own scene and is
        // started by that scene's first frame.
        Offline->Construct(Ui.Ads, Bus, &Clock, *Portfolio, Windows.get(), nullptr);
        Controller::Hooks hooks;
        hooks.CurrentMapData = [this] { return Map; };
        hooks.FinishReward = [] { return Money(8); };
        hooks.DurabilityValue = [] { return 90.0f; };
        Offline->SetHooks(std::move(hooks));
        Offline->SetTermsSource([] { return Controller::Terms{10.0f, 1.0f, 2.0f}; });
        Portfolio->SetOfflineModeStartTime(PortfolioManager::EncodeOfflineTime(Clock.Moment - hours(1)));
    }

    std::unique_ptr<PortfolioManager> Portfolio;
    engine::SignalBus Bus;
    SettableClock Clock;
    std::shared_ptr<MapToken> Map = MapToken::CreateNew("Location1");
    // Declared after the portfolio, bus and clock, so those outlive the scene in which the
    // controller lives.
    support::UiFixture Ui{UiViewPrefabs::LoadShipped()};
    std::unique_ptr<GameWindows> Windows;
    Controller* Offline = nullptr;
};

TEST_F(OfflineWindowTest, TheWelcomeBackWindowPaysOnItsAnswerAndTheEffectCelebrates) {
    struct Case {
        const char* Button;
        long Paid;
        size_t Videos;
    };
    const Case cases[] = {{WelcomeBackWindow::CLOSE_BUTTON, 26050, 0},
                          {WelcomeBackWindow::CLAIM_DOUBLE_REWARD_BUTTON, 52100, 1}};
    bool isFirst = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Button);
        Portfolio->Money().Set(Money(0));
        Ui.Ads.Requests.clear();
        // The return paid in the previous row cleared the moment, so each row needs a new one.
        Portfolio->SetOfflineModeStartTime(PortfolioManager::EncodeOfflineTime(Clock.Moment - hours(1)));
        // A start happens once per scene, so the first row returns by starting and the second by
        // resuming. Both ways must lead to the same window.
        if (isFirst) {
            Ui.Frames(1);  // the first frame starts the controller
            isFirst = false;
        } else {
            Offline->OnApplicationPause(false);
        }
        WelcomeBackWindow* window = Ui.Manager->GetWindow<WelcomeBackWindow>();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Portfolio->Money().Value(), Money(0));
        ASSERT_TRUE(support::UiFixture::Press(*window, c.Button));
        // The money is there right after the press, without another frame. For the doubled reward
        // this includes the video's share, because the ads of this fixture answer at once.
        EXPECT_EQ(Portfolio->Money().Value(), Money(c.Paid));
        EXPECT_EQ(Ui.Ads.Requests.size(), c.Videos);
        EXPECT_NE(Ui.Manager->GetWindow<MoneyReceivedEffect>(), nullptr);
        // The old window and effect have to be gone before the next row, which looks both up by
        // type.
        Ui.Frames(40);  // the window fades out, the effect closes itself
    }
    // The requests are cleared at the start of each row, so this list holds only those of the last
    // one, which asked for the video once.
    EXPECT_EQ(Ui.Ads.Requests, std::vector<std::string>{"DoubleOfflineIncome"});
    EXPECT_EQ(Ui.Log.ErrorCount(), 0u);
}

}  // namespace
}  // namespace zrv::testing
