/*
 * Checks four windows that offer a reward or booster and answer through an OnClosed callback,
 * where false means closed and true means the offer was taken. The fixture shows a window through
 * the UI manager with a setup whose callback records the answers, and the tests press buttons,
 * advance frames or change the state of the ad service. Behaviour shared by several windows runs
 * from case tables, while formatting, refused setups and pausing have tests of their own. A closed
 * window leaves the open elements at once but exists for some frames while it fades, so many
 * checks press it again in that time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "balance/BoostersBalanceConfig.h"
#include "engine/ui/Image.h"
#include "support/UiFixture.h"
#include "ui/UiViewPrefabs.h"
#include "ui/windows/BoosterWindow.h"
#include "ui/windows/InvestmentWindow.h"
#include "ui/windows/LevelUpWindow.h"
#include "ui/windows/WelcomeBackWindow.h"

namespace {

using namespace std::chrono_literals;
using support::UiFixture;
using zrv::AbstractUiElement;

// The Show helpers are public because the case tables in the derived fixtures call them through a
// RewardWindowsTest reference, and protected members cannot be reached that way.
class RewardWindowsTest : public ::testing::Test {
  public:
    // Records each OnClosed answer together with whether the window was still open at that moment.
    std::function<void(bool)> Recorder() {
        return [this](bool result) {
            Answers.push_back(result);
            // This looks at the whole list of open elements, so the value speaks for one window
            // only when no other is open.
            WasOpenAtAnswer.push_back(!_ui.Manager->OpenElements().empty());
        };
    }

    zrv::LevelUpWindow* ShowLevelUp(float reward) {
        auto setup = std::make_shared<zrv::LevelUpWindowSetup>();
        setup->Reward = reward;
        setup->OnClosed = Recorder();
        return _ui.Manager->Show<zrv::LevelUpWindow>(setup);
    }
    zrv::InvestmentWindow* ShowInvestment(zrv::Money reward) {
        auto setup = std::make_shared<zrv::InvestmentWindowSetup>();
        setup->Reward = std::move(reward);
        setup->OnClosed = Recorder();
        return _ui.Manager->Show<zrv::InvestmentWindow>(setup);
    }
    zrv::BoosterWindow* ShowBooster(zrv::BoosterType type) {
        auto setup = std::make_shared<zrv::BoosterWindowSetup>();
        setup->BoosterType = type;
        setup->OnClosed = Recorder();
        return _ui.Manager->Show<zrv::BoosterWindow>(setup);
    }
    // The time away is in seconds as a double, so literals such as 2h convert implicitly, here to
    // 7200.
    zrv::WelcomeBackWindow* ShowWelcomeBack(zrv::Money reward, std::chrono::duration<double> away) {
        auto setup = std::make_shared<zrv::WelcomeBackWindowSetup>();
        setup->Reward = std::move(reward);
        setup->OfflineTime = away;
        setup->OnClosed = Recorder();
        return _ui.Manager->Show<zrv::WelcomeBackWindow>(setup);
    }

  protected:
    UiFixture _ui{zrv::UiViewPrefabs::LoadShipped()};
    std::vector<bool> Answers;
    std::vector<bool> WasOpenAtAnswer;
};

// One reward window as the tests below drive it.
struct WindowCase {
    const char* Name;
    std::function<AbstractUiElement*(RewardWindowsTest&)> Show;
    // Pressing this one answers false.
    const char* CloseButton;
    // Pressing this one answers true.
    const char* ChoiceButton;
};

class RewardWindowCases : public RewardWindowsTest {
  protected:
    static std::vector<WindowCase> Cases() {
        return {
            {"LevelUpWindow", [](RewardWindowsTest& t) { return t.ShowLevelUp(10.0f); },
             zrv::LevelUpWindow::CLOSE_BUTTON, zrv::LevelUpWindow::CLAIM_DOUBLE_REWARD_BUTTON},
            {"InvestmentWindow", [](RewardWindowsTest& t) { return t.ShowInvestment(500); },
             zrv::InvestmentWindow::CLOSE_BUTTON, zrv::InvestmentWindow::GET_BUTTON},
            {"BoosterWindow", [](RewardWindowsTest& t) { return t.ShowBooster(zrv::BoosterType::Cars); },
             zrv::BoosterWindow::CLOSE_BUTTON, zrv::BoosterWindow::GET_BUTTON},
            {"WelcomeBackWindow", [](RewardWindowsTest& t) { return t.ShowWelcomeBack(100, 2h); },
             zrv::WelcomeBackWindow::CLOSE_BUTTON, zrv::WelcomeBackWindow::CLAIM_DOUBLE_REWARD_BUTTON},
        };
    }
};

TEST_F(RewardWindowsTest, ShippedTemplatesLoadForEveryKind) {
    // The number covers the whole shipped set, not just the reward windows, so adding or removing
    // a shipped view changes it.
    EXPECT_EQ(zrv::UiViewPrefabs::LoadShipped().size(), 11u);
    EXPECT_EQ(_ui.Log.ErrorCount(), 0u);
}

TEST_F(RewardWindowCases, EachButtonClosesTheWindowFirstThenAnswersOnce) {
    for (const WindowCase& c : Cases()) {
        for (const bool isChoice : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (isChoice ? " choice" : " close"));
            // The records belong to the fixture and are shared by the eight passes, four windows
            // with two buttons each, so they start empty in each pass.
            Answers.clear();
            WasOpenAtAnswer.clear();
            AbstractUiElement* window = c.Show(*this);
            ASSERT_NE(window, nullptr);
            // Taken after the window has opened, so that the difference below counts the closing
            // sound alone.
            const int sounds = _ui.WindowSounds();

            ASSERT_TRUE(UiFixture::Press(*window, isChoice ? c.ChoiceButton : c.CloseButton));
            EXPECT_EQ(Answers, std::vector<bool>{isChoice});
            // False means the manager had already dropped the window when the callback ran. This
            // order lets a callback open another window without meeting the old one.
            EXPECT_EQ(WasOpenAtAnswer, std::vector<bool>{false});
            EXPECT_EQ(_ui.WindowSounds(), sounds + 1);

            // Still fading out: further presses are not answers.
            UiFixture::Press(*window, c.CloseButton);
            UiFixture::Press(*window, c.ChoiceButton);
            EXPECT_EQ(Answers.size(), 1u);
            _ui.Frames(5);
            EXPECT_TRUE(_ui.Manager->OpenElements().empty());
        }
    }
    EXPECT_EQ(_ui.Log.ErrorCount(), 0u);
}

TEST_F(RewardWindowsTest, TheAnswerMayOpenTheSameKindAgain) {
    zrv::LevelUpWindow* second = nullptr;
    auto setup = std::make_shared<zrv::LevelUpWindowSetup>();
    setup->Reward = 5.0f;
    // The callback runs inside the Press below and writes to a local through a reference, so
    // second is set by the time Press returns.
    setup->OnClosed = [&](bool) { second = ShowLevelUp(7.0f); };
    zrv::LevelUpWindow* first = _ui.Manager->Show<zrv::LevelUpWindow>(setup);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(UiFixture::Press(*first, zrv::LevelUpWindow::CLOSE_BUTTON));
    ASSERT_NE(second, nullptr);
    // The first window is still fading out here. A new object has to be made, because reusing the
    // old one would show a window that is on its way out.
    EXPECT_NE(second, first);
    EXPECT_EQ(UiFixture::TextOf(*second, zrv::LevelUpWindow::REWARD_TEXT), "$7");
}

TEST_F(RewardWindowsTest, ReopeningAnOpenWindowRewiresItsButtonsToTheNewSetup) {
    std::vector<int> calls;
    for (int id : {1, 2}) {
        auto setup = std::make_shared<zrv::LevelUpWindowSetup>();
        setup->Reward = 1.0f;
        // The id is captured by value, so each setup keeps its own number, while both write to the
        // same list.
        setup->OnClosed = [&calls, id](bool) { calls.push_back(id); };
        _ui.Manager->Show<zrv::LevelUpWindow>(setup);
    }
    auto* window = _ui.Manager->GetWindow<zrv::LevelUpWindow>();
    ASSERT_NE(window, nullptr);
    UiFixture::Press(*window, zrv::LevelUpWindow::CLAIM_DOUBLE_REWARD_BUTTON);
    // The first setup's callback must be replaced and not merely joined by the second: with both
    // wired, the list would hold 1 as well.
    EXPECT_EQ(calls, std::vector<int>{2});
    EXPECT_EQ(_ui.Log.ErrorCount(), 0u);
}

TEST_F(RewardWindowsTest, RewardsAreADollarSignAndTheShortForm) {
    struct Case {
        float Reward;
        const char* Text;
    };
    // Amounts are cut toward zero, not rounded: 99.9 gives 99 and -12.7 gives -12, where rounding
    // down would give -13. From 1000 on the number is scaled, with a comma before a single
    // decimal, so 1500 becomes 1,5 K. The windows are not closed between cases, so showing one
    // again has to refresh its text.
    for (const Case& c : {Case{99.9f, "$99"}, Case{0.0f, "$0"}, Case{999.0f, "$999"}, Case{1000.0f, "$1 K"},
                          Case{1500.0f, "$1,5 K"}, Case{1234567.0f, "$1,2 M"}, Case{-12.7f, "$-12"}}) {
        zrv::LevelUpWindow* window = ShowLevelUp(c.Reward);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(UiFixture::TextOf(*window, zrv::LevelUpWindow::REWARD_TEXT), c.Text) << c.Reward;
    }
    zrv::InvestmentWindow* investment = ShowInvestment(*zrv::Money::TryParse("123456789012"));
    ASSERT_NE(investment, nullptr);
    // 123.456789012 billion is cut after one decimal; rounding would give 123,5.
    EXPECT_EQ(UiFixture::TextOf(*investment, zrv::InvestmentWindow::REWARD_TEXT), "$123,4 B");
    zrv::WelcomeBackWindow* welcome = ShowWelcomeBack(26050, 1h);
    ASSERT_NE(welcome, nullptr);
    // 26050 is 26.05 thousand; the decimal is cut to zero and then left out together with the
    // comma.
    EXPECT_EQ(UiFixture::TextOf(*welcome, zrv::WelcomeBackWindow::REWARD_TEXT), "$26 K");
}

TEST_F(RewardWindowsTest, ANonFiniteLevelUpRewardIsRefused) {
    // A refused setup makes Show return null and leaves nothing open, so a caller has to check the
    // pointer before using it.
    EXPECT_EQ(ShowLevelUp(std::numeric_limits<float>::quiet_NaN()), nullptr);
    EXPECT_TRUE(_ui.Log.ContainsFragment("cannot be initialised: the reward is not a number"));
    EXPECT_TRUE(_ui.Manager->OpenElements().empty());
}

TEST_F(RewardWindowsTest, WindowsRefuseAnotherKindsSetup) {
    // This one setup is the wrong kind for two of the windows below. A null setup is refused in
    // the same way, and each of the four refusals logs one error.
    auto wrong = std::make_shared<zrv::InvestmentWindowSetup>();
    EXPECT_EQ(_ui.Manager->Show<zrv::LevelUpWindow>(wrong), nullptr);
    EXPECT_EQ(_ui.Manager->Show<zrv::WelcomeBackWindow>(nullptr), nullptr);
    EXPECT_EQ(_ui.Manager->Show<zrv::BoosterWindow>(wrong), nullptr);
    EXPECT_EQ(_ui.Manager->Show<zrv::InvestmentWindow>(std::make_shared<zrv::LevelUpWindowSetup>()), nullptr);
    EXPECT_EQ(_ui.Log.ErrorCount(), 4u);
    EXPECT_TRUE(_ui.Manager->OpenElements().empty());
    // Refusal comes before the opening sound, so a window that did not appear is not heard either.
    EXPECT_EQ(_ui.WindowSounds(), 0);
}

// The video-gated button of the three windows that have one.
struct GateCase {
    const char* Name;
    std::function<AbstractUiElement*(RewardWindowsTest&)> Show;
    // Pressing this button takes the offer that needs a video; it is hidden while none is
    // available.
    const char* Gated;
    // Takes the place of the gated button: in these tests one of the two is shown while the other
    // is hidden.
    const char* Panel;
    const char* CloseButton;
};

class VideoGateCases : public RewardWindowsTest {
  protected:
    static std::vector<GateCase> Cases() {
        return {
            {"LevelUpWindow", [](RewardWindowsTest& t) { return t.ShowLevelUp(10.0f); },
             zrv::LevelUpWindow::CLAIM_DOUBLE_REWARD_BUTTON, zrv::LevelUpWindow::LOADING_PANEL,
             zrv::LevelUpWindow::CLOSE_BUTTON},
            {"InvestmentWindow", [](RewardWindowsTest& t) { return t.ShowInvestment(500); },
             zrv::InvestmentWindow::GET_BUTTON, zrv::InvestmentWindow::LOADING_PANEL,
             zrv::InvestmentWindow::CLOSE_BUTTON},
            {"WelcomeBackWindow", [](RewardWindowsTest& t) { return t.ShowWelcomeBack(100, 2h); },
             zrv::WelcomeBackWindow::CLAIM_DOUBLE_REWARD_BUTTON, zrv::WelcomeBackWindow::NO_INTERNET_PANEL,
             zrv::WelcomeBackWindow::CLOSE_BUTTON},
        };
    }
};

TEST_F(VideoGateCases, TheGatedButtonShowsWhenAVideoIsReady) {
    for (const GateCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        // Availability is set before Show, because the window decides while opening whether to
        // reveal the button or to wait.
        _ui.Ads.IsAvailable = true;
        AbstractUiElement* window = c.Show(*this);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(UiFixture::IsShown(*window, c.Gated));
        EXPECT_FALSE(UiFixture::IsShown(*window, c.Panel));
        // With a video ready there is nothing to wait for, so the window does not register with
        // the ad service.
        EXPECT_EQ(_ui.Ads.ListenerCount(), 0u);
        UiFixture::Press(*window, c.CloseButton);
    }
}

TEST_F(VideoGateCases, AVideoLoadingWhileOpenRevealsTheGatedButton) {
    for (const GateCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        _ui.Ads.IsAvailable = false;
        AbstractUiElement* window = c.Show(*this);
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(UiFixture::IsShown(*window, c.Gated));
        EXPECT_TRUE(UiFixture::IsShown(*window, c.Panel));
        EXPECT_FALSE(UiFixture::Press(*window, c.Gated));  // hidden buttons cannot be pressed

        _ui.Ads.LoadVideo();
        EXPECT_TRUE(UiFixture::IsShown(*window, c.Gated));
        EXPECT_FALSE(UiFixture::IsShown(*window, c.Panel));
        // Once the button is revealed the window stops listening, so later notices do not reach
        // it.
        EXPECT_EQ(_ui.Ads.ListenerCount(), 0u);
        UiFixture::Press(*window, c.CloseButton);
    }
}

TEST_F(VideoGateCases, AClosedWindowNoLongerListens) {
    for (const GateCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        _ui.Ads.IsAvailable = false;
        AbstractUiElement* window = c.Show(*this);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(_ui.Ads.ListenerCount(), 1u);
        UiFixture::Press(*window, c.CloseButton);
        // The listener goes at the press itself and not at the end of the fade; otherwise a notice
        // arriving in between would still change the closing window.
        EXPECT_EQ(_ui.Ads.ListenerCount(), 0u);
        _ui.Ads.LoadVideo();  // while it fades out
        EXPECT_FALSE(UiFixture::IsShown(*window, c.Gated));
        _ui.Frames(5);
    }
}

TEST_F(RewardWindowsTest, TheWelcomeBackWindowKeepsWaitingWhileNoVideoIsAvailable) {
    _ui.Ads.IsAvailable = false;
    zrv::WelcomeBackWindow* welcome = ShowWelcomeBack(100, 2h);
    zrv::LevelUpWindow* levelUp = ShowLevelUp(5.0f);
    ASSERT_TRUE(welcome && levelUp);
    // Sends the loaded notice while the service still reports that no video is available, which
    // separates the two windows' ways of reacting.
    _ui.Ads.LoadVideo(false);
    // The level-up window takes the notice at its word; the welcome-back window asks again.
    EXPECT_TRUE(UiFixture::IsShown(*levelUp, zrv::LevelUpWindow::CLAIM_DOUBLE_REWARD_BUTTON));
    EXPECT_FALSE(UiFixture::IsShown(*welcome, zrv::WelcomeBackWindow::CLAIM_DOUBLE_REWARD_BUTTON));
    EXPECT_TRUE(UiFixture::IsShown(*welcome, zrv::WelcomeBackWindow::NO_INTERNET_PANEL));
    // The welcome-back window must have kept its listener after the first notice, or this second
    // one could not reveal the button.
    _ui.Ads.LoadVideo(true);
    EXPECT_TRUE(UiFixture::IsShown(*welcome, zrv::WelcomeBackWindow::CLAIM_DOUBLE_REWARD_BUTTON));
    EXPECT_FALSE(UiFixture::IsShown(*welcome, zrv::WelcomeBackWindow::NO_INTERNET_PANEL));
}

TEST_F(RewardWindowsTest, TheBoosterWindowAlwaysOffersItsGetButton) {
    _ui.Ads.IsAvailable = false;
    zrv::BoosterWindow* window = ShowBooster(zrv::BoosterType::Reward);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(UiFixture::IsShown(*window, zrv::BoosterWindow::GET_BUTTON));
    // Showing the booster window neither waits for a video nor requests one, which is why its
    // button is visible with no video available.
    EXPECT_TRUE(_ui.Ads.Requests.empty());
}

TEST_F(RewardWindowsTest, PausingTheApplicationClosesTheWelcomeBackWindowWithoutTheVideo) {
    zrv::WelcomeBackWindow* welcome = ShowWelcomeBack(100, 2h);
    // Open as a contrast: the pause must leave this window alone, so a single answer is recorded
    // and it remains the one open element.
    zrv::LevelUpWindow* levelUp = ShowLevelUp(5.0f);
    ASSERT_TRUE(welcome && levelUp);
    _ui.SetPaused(true);
    EXPECT_EQ(Answers, std::vector<bool>{false});
    EXPECT_EQ(_ui.Manager->OpenElements(), std::vector<AbstractUiElement*>{levelUp});
    _ui.SetPaused(false);
    _ui.SetPaused(true);  // fading out: it has answered already
    _ui.SetPaused(false);
    EXPECT_EQ(Answers.size(), 1u);
    EXPECT_EQ(_ui.Log.ErrorCount(), 0u);
}

TEST_F(RewardWindowsTest, TheOfflineTimeLineShowsTheTimeAwayUpToTheCap) {
    struct Case {
        double Seconds;
        float CapHours;
        // Includes the trailing space, which belongs to the time part of the line.
        const char* TimePart;
        const char* CapNumber;
    };
    // The time is first limited to the range from zero to the cap, then split. With a cap of 12.5,
    // 13 hours become 12h 30m. Under a cap of 30, 25 hours stay as they are but show as 1h 0m,
    // because the hours start again after 24. The cap itself is printed without needless decimals.
    const Case cases[] = {
        {59 * 60 + 59, 8.0f, "59m 59s ", "8"},  // just under an hour: minutes and seconds
        {3600, 8.0f, "1h 0m ", "8"},            // an hour: hours and minutes
        {24 * 3600, 8.0f, "8h 0m ", "8"},       // longer than the cap: the cap
        {13 * 3600, 12.5f, "12h 30m ", "12.5"},
        {25 * 3600, 30.0f, "1h 0m ", "30"},  // hours within a day
        {90.7, 8.0f, "1m 30s ", "8"},        // whole seconds
        {0, 8.0f, "0m 0s ", "8"},
        {-5, 8.0f, "0m 0s ", "8"},  // a clock set back reads as no time away
        {7200, 0.0f, "0m 0s ", "0"},
    };
    for (const Case& c : cases) {
        // The time part ends in a space and the separator begins with one, so two spaces stand
        // before the backslash.
        const std::string expected =
            std::string(c.TimePart) + " \\ <color=\"green\"> " + c.CapNumber + " h</color>";
        EXPECT_EQ(
            zrv::WelcomeBackWindow::FormatOfflineTime(std::chrono::duration<double>(c.Seconds), c.CapHours),
            expected)
            << c.Seconds << " s, cap " << c.CapHours;
    }
}

TEST_F(RewardWindowsTest, TheWelcomeBackWindowShowsTheShippedCapInGreen) {
    // 24 hours exceed the shipped cap of 8, so the time shown and the cap are both 8 hours.
    zrv::WelcomeBackWindow* window = ShowWelcomeBack(100, 24h);
    ASSERT_NE(window, nullptr);
    const auto* text = UiFixture::Widget<engine::Text>(*window, zrv::WelcomeBackWindow::OFFLINE_TIME_TEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->PlainText(), "8h 0m  \\  8 h");
    ASSERT_FALSE(text->Runs().empty());
    // The colour tag starts a run of its own, and the space after the tag is part of that run.
    EXPECT_EQ(text->Runs().back().Text, " 8 h");
    EXPECT_EQ(text->Runs().back().Color, (engine::Color{0.0f, 1.0f, 0.0f}));
}

TEST_F(RewardWindowsTest, BoosterDescriptionsGetTheirDurationInWholeMinutes) {
    struct Case {
        const char* Description;
        float Minutes;
        const char* Expected;
    };
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3, where rounding to even would
    // give 2 and -2. Both placeholders in a text are replaced. The match is exact, so a lower-case
    // name or a missing closing brace leaves the text as it was.
    const Case cases[] = {
        {"No placeholder here.", 2.5f, "No placeholder here."},
        {"For {Duration} minutes.", 2.5f, "For 3 minutes."},
        {"For {Duration} minutes.", 3.5f, "For 4 minutes."},
        {"For {Duration} minutes.", 1.49f, "For 1 minutes."},
        {"For {Duration} minutes.", 0.4f, "For 0 minutes."},
        {"For {Duration} minutes.", -2.5f, "For -3 minutes."},
        {"{Duration}/{Duration}", 10.0f, "10/10"},
        {"{duration} {Duration", 5.0f, "{duration} {Duration"},
        {"", 5.0f, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zrv::BoosterWindow::FormatDescription(c.Description, c.Minutes), c.Expected)
            << c.Description << " with " << c.Minutes;
    }
}

TEST_F(RewardWindowsTest, TheBoosterWindowShowsItsBalanceRowAndIcon) {
    struct Case {
        zrv::BoosterType Type;
        const char* Header;
        const char* Description;
        const char* Icon;
    };
    const Case cases[] = {
        {zrv::BoosterType::Reward, "Double reward", "Every finish-line crossing pays double for 5 minutes.",
         "booster_reward"},
        {zrv::BoosterType::Cars, "Two more cars", "Two extra cars join the race for 3 minutes.",
         "booster_cars"},
        {zrv::BoosterType::Durability, "Shield", "Your cars take no collision damage for 5 minutes.",
         "booster_durability"},
        {zrv::BoosterType::Experience, "Double experience",
         "Every lap gives double experience for 3 minutes.", "booster_experience"},
    };
    // No case closes its window, so each Show after the first meets an open booster window and
    // must replace the header, description and icon of the previous type.
    for (const Case& c : cases) {
        SCOPED_TRACE(zrv::ToString(c.Type));
        zrv::BoosterWindow* window = ShowBooster(c.Type);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(UiFixture::TextOf(*window, zrv::BoosterWindow::HEADER_TEXT), c.Header);
        EXPECT_EQ(UiFixture::TextOf(*window, zrv::BoosterWindow::DESCRIPTION), c.Description);
        EXPECT_EQ(UiFixture::Widget<engine::Image>(*window, zrv::BoosterWindow::BOOSTER_ICON)->SpriteName(),
                  c.Icon);
    }
}

TEST_F(RewardWindowsTest, ABoosterWithoutABalanceRowCannotBeOffered) {
    // The shipped table has no Speed row.
    EXPECT_EQ(ShowBooster(zrv::BoosterType::Speed), nullptr);
    // The Undefined type has no row to show either and is refused like Speed.
    EXPECT_EQ(ShowBooster(zrv::BoosterType::Undefined), nullptr);
    EXPECT_TRUE(_ui.Log.ContainsFragment("there is no booster balance row Speed"));
    EXPECT_TRUE(_ui.Manager->OpenElements().empty());
}

TEST_F(RewardWindowsTest, AFractionalBalanceDurationIsRoundedInTheWindow) {
    zrv::BoostersBalance* row = zrv::BoostersBalanceConfig::Instance()->GetById("Cars");
    ASSERT_NE(row, nullptr);
    const float shipped = row->DurationMinutes;
    row->DurationMinutes = 2.5f;
    zrv::BoosterWindow* window = ShowBooster(zrv::BoosterType::Cars);
    // The row belongs to the shared configuration and is edited in place. It is restored before
    // the first assertion that follows, because a failed ASSERT leaves the test at once and later
    // tests would then read 2.5.
    row->DurationMinutes = shipped;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(UiFixture::TextOf(*window, zrv::BoosterWindow::DESCRIPTION),
              "Two extra cars join the race for 3 minutes.");
}

}  // namespace
