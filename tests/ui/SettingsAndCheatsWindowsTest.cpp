/*
 * Runs the settings and cheats windows inside a composed game and checks their effect on stored
 * settings, sound state, money, level and the debug panels. Most tests prepare the store, call
 * Compose, open a window and press its controls; the swipe test feeds its own pointer input frame
 * by frame instead. A sequence of swipes ties the two windows together, as completing it reveals
 * the button that opens the cheats. Swipe recognition keeps its start position in static state, so
 * the fixture clears it around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/LocalRewardedAdService.h"
#include "engine/core/Engine.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/WindowsFixture.h"
#include "ui/controls/SlidingSwitch.h"
#include "ui/controls/SwipeInput.h"
#include "ui/setups/RateUsWindowSetup.h"
#include "ui/windows/CheatsWindow.h"
#include "ui/windows/SettingsWindow.h"

namespace zrv::testing {
namespace {

class SettingsAndCheatsWindowsTest : public WindowsFixture {
  protected:
    void SetUp() override {
        // The start position outlives a test. Without the reset, a swipe left unfinished by one
        // test could be completed by a release in the next.
        SwipeInput::ResetStart();
        // Bound before a test body calls Compose, so the game's ad service is this fixture's
        // object and a test can inspect it directly.
        Container.BindInstance<engine::IRewardedAdService>(AdService);
    }
    void TearDown() override { SwipeInput::ResetStart(); }

    // A settings window whose callbacks record what they are called with.
    SettingsWindow* ShowSettings() {
        auto setup = std::make_shared<SettingsWindowSetup>();
        setup->OnSoundsSwitched = [this](bool isOn) { SoundsCalls.push_back(isOn); };
        setup->OnMusicSwitched = [this](bool isOn) { MusicCalls.push_back(isOn); };
        setup->OnVibrationSwitched = [this](bool isOn) { VibrationCalls.push_back(isOn); };
        SettingsWindow* window = Ui->Show<SettingsWindow>(setup);
        // A switch moved before this frame would not be reported, so tests that need the callbacks
        // use this helper and not Show alone.
        Frames();  // the switches start listening
        return window;
    }
    // The path must name an object that carries a SlidingSwitch, since both lookups are
    // dereferenced unchecked.
    static SlidingSwitch& Switch(const SettingsWindow& window, const char* path) {
        return *engine::UiLayoutLoader::Find(window.GetGameObject(), path)->GetComponent<SlidingSwitch>();
    }
    static bool IsShown(const AbstractUiElement& element, const char* path) {
        // Looks at the parents too: an active object under an inactive parent counts as hidden.
        return engine::UiLayoutLoader::Find(element.GetGameObject(), path)->IsActiveInHierarchy();
    }
    // One swipe across the screen centre: pressed in one frame, released in the next.
    void Swipe(engine::Vector2 direction) {
        const engine::Vector2 centre(500.0f, 900.0f);
        // The end point is the direction times 200 away from the centre, so a direction multiplied
        // by -1 gives the opposite swipe.
        Engine.Pointer().InjectSwipe(centre, centre + direction * 200.0f);
        Frames(2);
    }

    CheatsWindow* ShowCheats() { return Ui->Show<CheatsWindow>(); }
    std::string DebugModeText(const CheatsWindow& window) {
        return engine::UiLayoutLoader::Find(window.GetGameObject(), CheatsWindow::DEBUG_MODE_TEXT)
            ->GetComponent<engine::Text>()
            ->GetText();
    }

    // The scheduler comes from the base fixture's engine, which exists by then because base
    // classes are constructed first.
    engine::LocalRewardedAdService AdService{Engine.GetScheduler(), engine::LocalAdServiceSettings{}};
    std::vector<bool> SoundsCalls;
    std::vector<bool> MusicCalls;
    std::vector<bool> VibrationCalls;
};

TEST_F(SettingsAndCheatsWindowsTest, SwitchesShowTheStoredStatesWithoutCallingASetterAndReportEachChange) {
    // Stored before Compose so that the game starts with sounds on and music off, and the window
    // has two different states to show.
    Settings.SetInt(GameEffects::SOUNDS_ENABLED_KEY, 1);
    Settings.SetInt(GameEffects::MUSIC_ENABLED_KEY, 0);
    Compose(LOCATIONS[0]);
    SettingsWindow* window = ShowSettings();
    ASSERT_NE(window, nullptr);
    SlidingSwitch& sounds = Switch(*window, SettingsWindow::SOUNDS_SWITCH);
    SlidingSwitch& music = Switch(*window, SettingsWindow::MUSIC_SWITCH);
    EXPECT_EQ(sounds.GetSlider()->Value(), 1.0f);
    EXPECT_EQ(music.GetSlider()->Value(), 0.0f);
    // Placing the sliders at their stored values must not look like a change by the player, or
    // opening the window would call the setters.
    EXPECT_TRUE(SoundsCalls.empty());
    EXPECT_TRUE(MusicCalls.empty());
    EXPECT_FALSE(IsShown(*window, SettingsWindow::CHEATS_BUTTON));

    struct Case {
        const char* Name;
        std::function<void()> Act;
        std::vector<bool> Sounds;
        std::vector<bool> Music;
    };
    // The cases depend on their order, and the expected lists are everything recorded so far.
    // Music goes from 0 to 0.5, which reports false because halfway still reads as off. Its handle
    // then moves it to 1 and reports true, and setting the same state again adds nothing.
    const Case cases[] = {
        {"sounds handle: on to off", [&] { sounds.Handle()->Press(); }, {false}, {}},
        {"music dragged halfway: off to 0.5 reads off",
         [&] { music.GetSlider()->SetValue(0.5f); },
         {false},
         {false}},
        {"music handle at 0.5 goes to 1", [&] { music.Handle()->Press(); }, {false}, {false, true}},
        {"SetState to the value it has reports nothing",
         [&] { music.SetState(true); },
         {false},
         {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Act();
        EXPECT_EQ(SoundsCalls, c.Sounds);
        EXPECT_EQ(MusicCalls, c.Music);
    }
    EXPECT_EQ(music.GetSlider()->Value(), 1.0f);
    EXPECT_TRUE(VibrationCalls.empty());
}

TEST_F(SettingsAndCheatsWindowsTest, TheGameControllersSettingsWindowSwitchesTheSoundOffOnce) {
    Compose(LOCATIONS[0]);
    ASSERT_TRUE(Effects->IsSoundsEnabled());
    // Opened by the controller with its own callbacks, so the press has to reach the real effects
    // and the store.
    Controller->OpenSettingsWindow();
    Frames();
    auto* window = Ui->GetWindow<SettingsWindow>();
    ASSERT_NE(window, nullptr);
    Switch(*window, SettingsWindow::SOUNDS_SWITCH).Handle()->Press();
    EXPECT_FALSE(Effects->IsSoundsEnabled());
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Settings.GetInt(GameEffects::SOUNDS_ENABLED_KEY, -1), 0);
    EXPECT_TRUE(Effects->IsMusicEnabled());
}

TEST_F(SettingsAndCheatsWindowsTest, ASettingsWindowWithAnotherSetupIsShownAndClosableWithoutCallbacks) {
    Compose(LOCATIONS[0]);
    // Unlike the reward windows, this one opens with the wrong setup: it logs the problem and
    // works without callbacks.
    SettingsWindow* window = Ui->Show<SettingsWindow>(std::make_shared<RateUsWindowSetup>());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Log.Contains("Can't get setup for settings window"));
    Frames();
    Switch(*window, SettingsWindow::SOUNDS_SWITCH).Handle()->Press();
    // The switch was pressed, but with no callback attached the sound setting stays as it was.
    EXPECT_TRUE(Effects->IsSoundsEnabled());
    ASSERT_TRUE(Press(*window, SettingsWindow::CLOSE_BUTTON));
    EXPECT_EQ(Ui->GetWindow<SettingsWindow>(), nullptr);
}

TEST_F(SettingsAndCheatsWindowsTest, SwipesReadAsFourDirectionsWithTiesAndTapsVertical) {
    struct Case {
        engine::Vector2 From;
        engine::Vector2 To;
        engine::Vector2 Expected;
    };
    // The longer axis decides: 200 across and 50 up is RIGHT. Horizontal has to be strictly
    // longer, so the tie of 100 and 100 is UP. A vertical result is UP only for a positive y,
    // which makes a tap with no movement DOWN.
    const Case cases[] = {
        {{100, 100}, {300, 150}, SwipeInput::RIGHT}, {{300, 100}, {100, 50}, SwipeInput::LEFT},
        {{100, 100}, {150, 300}, SwipeInput::UP},    {{100, 300}, {120, 100}, SwipeInput::DOWN},
        {{100, 100}, {200, 200}, SwipeInput::UP},    {{100, 100}, {0, 0}, SwipeInput::DOWN},
        {{100, 100}, {100, 100}, SwipeInput::DOWN},
    };
    engine::PointerInput pointer;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.From.x << "," << c.From.y << " to " << c.To.x << "," << c.To.y);
        pointer.InjectSwipe(c.From, c.To);
        pointer.BeginFrame();
        // The press frame records the start and gives no direction yet; the direction comes in the
        // release frame.
        EXPECT_EQ(SwipeInput::GetSwipeDirection(pointer), engine::Vector2::Zero());
        EXPECT_EQ(SwipeInput::SwipeStartPosition(), c.From);
        pointer.BeginFrame();
        EXPECT_EQ(SwipeInput::GetSwipeDirection(pointer), c.Expected);
        // The release clears the start, so the same swipe is not read twice.
        EXPECT_EQ(SwipeInput::SwipeStartPosition().x, SwipeInput::NO_SWIPE);
        pointer.BeginFrame();
        EXPECT_EQ(SwipeInput::GetSwipeDirection(pointer), engine::Vector2::Zero());
    }
    // A release without a start (the swipe began elsewhere) is no swipe.
    pointer.InjectSwipe({100, 100}, {300, 100});
    pointer.BeginFrame();
    SwipeInput::ResetStart();
    pointer.BeginFrame();
    EXPECT_EQ(SwipeInput::GetSwipeDirection(pointer), engine::Vector2::Zero());
}

TEST_F(SettingsAndCheatsWindowsTest, AWrongSwipeRestartsTheCheatSequenceAndTheFullSequenceOpensTheCheats) {
    Compose(LOCATIONS[0]);
    SettingsWindow* window = ShowSettings();
    ASSERT_NE(window, nullptr);
    const auto& sequence = SettingsWindow::CHEAT_SEQUENCE;
    // The tap below stands in for the third step, which works only as long as that entry is DOWN.
    // The check stops the build if the sequence changes.
    static_assert(SettingsWindow::CHEAT_SEQUENCE[2] == SwipeInput::DOWN);
    Swipe(sequence[0]);
    Swipe(sequence[1]);
    // A tap that does not move counts as a downward swipe.
    Engine.Pointer().InjectTap({500.0f, 900.0f});
    Frames(2);
    EXPECT_EQ(window->CheatStep(), 3u);
    Swipe(sequence[3]);
    Swipe(sequence[4]);
    EXPECT_EQ(window->CheatStep(), 5u);
    // The opposite of the sixth entry cannot match it, so five correct steps are lost and counting
    // starts again at zero.
    Swipe(sequence[5] * -1.0f);
    EXPECT_EQ(window->CheatStep(), 0u);
    Swipe(sequence[0]);
    EXPECT_EQ(window->CheatStep(), 1u);
    // Starts at 1 because the first entry has already been swiped above.
    for (size_t i = 1; i < sequence.size(); ++i) {
        Swipe(sequence[i]);
    }
    EXPECT_EQ(window->CheatStep(), 6u);
    ASSERT_TRUE(IsShown(*window, SettingsWindow::CHEATS_BUTTON));
    ASSERT_TRUE(Press(*window, SettingsWindow::CHEATS_BUTTON));
    EXPECT_NE(Ui->GetWindow<CheatsWindow>(), nullptr);
    // The cheats open on top of the settings window, which is not closed.
    EXPECT_NE(Ui->GetWindow<SettingsWindow>(), nullptr);
}

TEST_F(SettingsAndCheatsWindowsTest, MoneyAndLevelCheatsChangeThePortfolioAndSave) {
    Compose(LOCATIONS[0]);
    struct Case {
        const char* Button;
        long Money;
        int Level;
    };
    // Applied one after the other from 500 money at level 2.
    const Case cases[] = {
        {CheatsWindow::ADD_1K_MONEY_BUTTON, 1'500, 2},
        {CheatsWindow::ADD_10_LEVELS_BUTTON, 1'500, 12},
        {CheatsWindow::RESET_MONEY_BUTTON, 0, 12},
    };
    SetMoney(500);
    Portfolio->Level().Set(2);
    CheatsWindow* window = ShowCheats();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Press(*window, CheatsWindow::ADD_1T_MONEY_BUTTON));
    // 500 plus 10 to the 12th does not fit a 32-bit long, so the total is compared as text and
    // kept out of the table below.
    EXPECT_EQ(CurrentMoney().ToString(), "1000000000500");
    // Puts the money back to the amount that the table starts from.
    SetMoney(500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Button);
        // Counted anew for each press, so that each cheat is seen to save exactly once.
        const int saves = SavesWritten();
        ASSERT_TRUE(Press(*window, c.Button));
        EXPECT_EQ(CurrentMoney(), Money(c.Money));
        EXPECT_EQ(Portfolio->Level().Value(), c.Level);
        EXPECT_EQ(SavesWritten(), saves + 1);
        Frames();
    }
}

TEST_F(SettingsAndCheatsWindowsTest, SwitchingTheDebugModeTwiceRestoresTheLabelThePanelsAndTheStoredKey) {
    Compose(LOCATIONS[0]);
    Frames();  // the heads-up display wires itself
    ASSERT_NE(Hud, nullptr);
    engine::SettingsStore& store = Settings;
    // Reads the panels' own flags, without regard to whether their parents are active.
    auto arePanelsShown = [this] {
        return engine::UiLayoutLoader::Find(Hud->GetGameObject(), HUDController::DEBUG_CONSOLE)
                   ->IsActiveSelf() &&
               engine::UiLayoutLoader::Find(Hud->GetGameObject(), HUDController::FPS_COUNTER)->IsActiveSelf();
    };
    CheatsWindow* window = ShowCheats();
    ASSERT_NE(window, nullptr);
    // Opening the window does not write the key; it first appears when the mode is switched.
    EXPECT_FALSE(store.HasKey(CheatsWindow::DEBUG_MODE_KEY));
    EXPECT_FALSE(arePanelsShown());
    EXPECT_EQ(DebugModeText(*window), "Debug mode <color=\"red\">DISABLED</color>");
    ASSERT_TRUE(Press(*window, CheatsWindow::SWITCH_DEBUG_MODE_BUTTON));
    EXPECT_EQ(store.GetInt(CheatsWindow::DEBUG_MODE_KEY), 1);
    EXPECT_TRUE(Controller->IsDebugMode());
    EXPECT_TRUE(arePanelsShown());
    EXPECT_EQ(DebugModeText(*window), "Debug mode <color=\"green\">ENABLED</color>");
    ASSERT_TRUE(Press(*window, CheatsWindow::SWITCH_DEBUG_MODE_BUTTON));
    // Switching off stores 0 and does not remove the key; the default of -1 would show up if it
    // were missing.
    EXPECT_EQ(store.GetInt(CheatsWindow::DEBUG_MODE_KEY, -1), 0);
    EXPECT_FALSE(Controller->IsDebugMode());
    EXPECT_FALSE(arePanelsShown());
    EXPECT_EQ(DebugModeText(*window), "Debug mode <color=\"red\">DISABLED</color>");

    // A window opened while the mode is on says so from the start.
    Controller->SetIsDebugMode(true);
    Ui->Hide(*window);
    // Lets the hidden window go first, so the label is read from a window opened after the mode
    // was set.
    Frames(8);
    window = ShowCheats();
    EXPECT_EQ(DebugModeText(*window), "Debug mode <color=\"green\">ENABLED</color>");
}

TEST_F(SettingsAndCheatsWindowsTest, ClearingStoredSettingsDropsEveryKeyAndTheDiagnosticsScreenOpens) {
    Compose(LOCATIONS[0]);
    engine::SettingsStore& store = Settings;
    // The last key belongs to none of the classes named here and shows that the whole store is
    // emptied, not just a list of known keys.
    for (const char* key : {GameEffects::SOUNDS_ENABLED_KEY, PortfolioManager::LAST_RATE_KEY,
                            CheatsWindow::DEBUG_MODE_KEY, "some_other_key"}) {
        store.SetInt(key, 1);
    }
    CheatsWindow* window = ShowCheats();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Press(*window, CheatsWindow::CLEAR_STORED_SETTINGS_BUTTON));
    for (const char* key : {GameEffects::SOUNDS_ENABLED_KEY, PortfolioManager::LAST_RATE_KEY,
                            CheatsWindow::DEBUG_MODE_KEY, "some_other_key"}) {
        EXPECT_FALSE(store.HasKey(key)) << key;
    }
    // The portfolio keeps its flags in the same store.
    EXPECT_EQ(Portfolio->LastRate(), 0);
    EXPECT_FALSE(AdService.IsDiagnosticsScreenShown());
    ASSERT_TRUE(Press(*window, CheatsWindow::SHOW_MEDIATION_DEBUGGER_BUTTON));
    EXPECT_TRUE(AdService.IsDiagnosticsScreenShown());
    ASSERT_TRUE(Press(*window, CheatsWindow::CLOSE_BUTTON));
    EXPECT_EQ(Ui->GetWindow<CheatsWindow>(), nullptr);
}

}  // namespace
}  // namespace zrv::testing
