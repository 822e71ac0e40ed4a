/*
 * Runs the HUD against real economy services and checks what its labels, buttons, effects and
 * booster offers show. SetUp builds the locations, controller and HUD, but the HUD wires itself in
 * the first frame after composing, so a test changes start-up conditions before Start and play
 * conditions after it. Time passes only through Frames and Seconds, in fixed steps of FRAME.
 * SetLevels and SetMoney push new state through the services, and the path helpers read the result
 * from the HUD's object tree.
 */
#include "ui/hud/HUDController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/NumericsExtensions.h"
#include "economy/GameController.h"
#include "engine/device/UrlOpener.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/Text.h"
#include "services/GameEffects.h"
#include "support/EconomyTestFixture.h"
#include "ui/hud/BoosterButton.h"
#include "ui/hud/HudTexts.h"
#include "ui/hud/UpgradeButton.h"
#include "ui/windows/BoosterWindow.h"
#include "ui/windows/LevelUpWindow.h"

namespace zrv::testing {
namespace {

constexpr float FRAME = 0.125f;  // exact in binary: game time adds up without drift

// The real HUD from the shipped layout on its own canvas, over the real economy services, the game
// controller and the window manager. Each test composes after arranging what the start-up must see.
class HudTest : public EconomyFixture {
  protected:
    void SetUp() override {
        Bus.DeclareSignal<CameraChangedSignal>(true);
        Bus.DeclareSignal<LevelUpSignal>(true);
        for (const char* name : {"First", "Second"}) {
            AddLocation(name);
            SetModificatior(name, 1.0f);
        }
        Portfolio->SetLastOpenedLocation("First");
        // Effects, opener and controller are bound to the container here, before a test's Start
        // composes the scene.
        Effects = &Scene.CreateObject("GameEffects").AddComponent<GameEffects>();
        Container.BindInstance(*Effects);
        Container.BindInstance<engine::IUrlOpener>(Opener);
        engine::GameObject& main = Scene.CreateObject("Main Camera");
        Controller = &Scene.CreateObject("GameController").AddComponent<GameController>();
        Controller->MainCamera = &main.AddComponent<engine::Camera>();
        Container.BindInstance(*Controller);
        Audio->BoosterSound = engine::AudioClip::Sweep(BOOSTER_CLIP, 500.0f, 700.0f, 0.05f);

        engine::GameObject& canvas = Scene.CreateObject("HUDCanvas");
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::RectTransform>().Stretch();
        std::optional<engine::Template> layout = engine::UiLayoutLoader::Load("HUD");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // Hud.
        ASSERT_TRUE(layout.has_value());
        Hud = &HUDController::AddTo(Scene.Instantiate(*layout, &canvas));
    }

    // Composes the scene and runs the first frame, in which the HUD wires itself.
    void Start() {
        Compose();
        Frames(1);
    }
    // Frames of the fixture's scene in the engine loop's order (it is not the engine's active scene).
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // Pending starts come first, so a new component is started before its first update.
            // Destruction comes last, after both update passes are done with the objects.
            Scene.RunPendingStarts();
            Scene.RunUpdate(FRAME);
            Engine.Frame(FRAME);
            Scene.RunLateUpdate(FRAME);
            Scene.ProcessDestroyed();
        }
    }
    // Adding a half rounds to the nearest whole frame instead of cutting off. For example 2.25
    // seconds is 18 frames and 30.5 seconds is 244.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / FRAME + 0.5f)); }

    engine::GameObject* Object(const char* path) const {
        return engine::UiLayoutLoader::Find(Hud->GetGameObject(), path);
    }
    bool IsShown(const char* path) const {
        engine::GameObject* object = Object(path);
        // A path without an object counts as not shown, unlike in Widget, where it fails the test.
        return object != nullptr && object->IsActiveInHierarchy();
    }
    // The path must lead to an object that carries a T. ASSERT macros need a function returning
    // void, so the bad path is named with EXPECT here.
    template <typename T>
    T& Widget(const char* path) const {
        engine::GameObject* object = Object(path);
        EXPECT_NE(object, nullptr) << path;
        T* widget = object->GetComponent<T>();
        EXPECT_NE(widget, nullptr) << path;
        return *widget;
    }
    std::string TextAt(const char* path) const { return Widget<engine::Text>(path).GetText(); }
    // A text below an upgrade button.
    std::string ButtonText(const char* button, const char* child) const {
        return TextAt((std::string(button) + "/" + child).c_str());
    }
    bool IsButtonPartShown(const char* button, const char* child) const {
        return IsShown((std::string(button) + "/" + child).c_str());
    }
    UpgradeButton& Upgrade(const char* path) const { return Widget<UpgradeButton>(path); }
    bool Press(const char* path) const { return Widget<engine::Button>(path).Press(); }
    int Plays(const char* path) const { return Widget<engine::ParticleEffect>(path).PlayCount(); }

    // Sets the current location's four levels and republishes them, as an upgrade does.
    void SetLevels(int cars, int durability, int speed, int reward) {
        // Writes the record directly, so no price is paid and no level limit is applied. A test
        // can therefore jump to any combination of levels.
        MapToken& record = *Current()->MapData;
        record.CarsLevel = cars;
        record.DurabilityLevel = durability;
        record.SpeedLevel = speed;
        record.RewardLevel = reward;
        // The writes above are plain assignments; this call makes the services derive and publish
        // values from them, and the frame after it lets the HUD catch up.
        Upgrades().UpdateValues();
        Frames(1);
    }

    // The booster offers, in the order they were shown, over `count` showings that each expire.
    std::vector<std::string> RotationOf(int count) {
        // The times come from the balance in force, so a test can shorten them beforehand and the
        // waits below follow.
        const GameBalance& balance = Balance();
        std::vector<std::string> shown;
        for (int i = 0; i < count; ++i) {
            BoosterButton* button = Hud->ShownBoosterButton();
            if (button == nullptr) {
                // A missing offer ends the walk with a readable entry, so the comparison of lists
                // shows where the rotation stopped.
                shown.push_back("none");
                break;
            }
            shown.push_back(button->GetGameObject().Name());
            // Two frames past the lifetime make sure the offer has run out. With a life of 2
            // seconds this waits 2.25 seconds.
            Seconds(balance.BoosterButtonsLifeSeconds + FRAME * 2);
            EXPECT_EQ(Hud->ShownBoosterButton(), nullptr) << "expired offers leave a pause";
            // The pause already began within those two extra frames, so one full cooldown from
            // here is enough to reach the next offer, with almost all of its life left.
            Seconds(balance.BoosterCooldownSeconds);
        }
        return shown;
    }

    // Names the clip at creation and finds it again among the played effects.
    static constexpr const char* BOOSTER_CLIP = "booster";
    // The pointers borrow components that live in the fixture's Scene.
    GameEffects* Effects = nullptr;
    engine::UrlOpener Opener{""};
    GameController* Controller = nullptr;
    HUDController* Hud = nullptr;
};

TEST_F(HudTest, StartUpWritesEveryLabelFromTheServices) {
    SetMoney(1500);
    Start();
    ASSERT_TRUE(Hud->IsComplete());
    // Amounts are shortened with a comma as decimal sign: 1500 becomes 1,5 K.
    EXPECT_EQ(TextAt(HUDController::MONEY_TEXT), "$1,5 K");
    EXPECT_EQ(TextAt(HUDController::LEVEL_TEXT), "LEVEL 1");
    EXPECT_EQ(TextAt("TopPanel/LocationProgressPanel/LocationName"), "First");
    EXPECT_EQ(TextAt(HUDController::CAMERA_NUMBER_TEXT), "1");
    EXPECT_EQ(ButtonText(HUDController::ADD_CAR_BUTTON, UpgradeButton::LEVEL_TEXT), "1 racer");
    EXPECT_EQ(ButtonText(HUDController::ADD_SPEED_BUTTON, UpgradeButton::LEVEL_TEXT), "+0 KPH");
    EXPECT_EQ(ButtonText(HUDController::ADD_DURABILITY_BUTTON, UpgradeButton::LEVEL_TEXT), "90.00%");
    // Reward and price are worked out from the services rather than written as literals, so a
    // change of balance does not break the test.
    EXPECT_EQ(ButtonText(HUDController::ADD_REWARD_BUTTON, UpgradeButton::LEVEL_TEXT),
              "$" + NumericsExtensions::ToUIString(State().ActualFinishReward().Value()));
    EXPECT_EQ(ButtonText(HUDController::ADD_CAR_BUTTON, UpgradeButton::PRICE_TEXT),
              "$" + NumericsExtensions::ToUIString(Upgrades().CurrentCarUpgradePrice()));
    // Durability starts level with speed: closed until a speed upgrade.
    EXPECT_TRUE(Upgrade(HUDController::ADD_DURABILITY_BUTTON).IsMaxedOut());
    // Compares addresses, so both the set of buttons and their order are fixed: cars, durability,
    // reward, speed.
    EXPECT_EQ(Hud->UpgradeButtons(),
              (std::vector<UpgradeButton*>{
                  &Upgrade(HUDController::ADD_CAR_BUTTON), &Upgrade(HUDController::ADD_DURABILITY_BUTTON),
                  &Upgrade(HUDController::ADD_REWARD_BUTTON), &Upgrade(HUDController::ADD_SPEED_BUTTON)}));
    EXPECT_EQ(Log.ErrorCount(), 0u);
}

TEST_F(HudTest, UpgradeTextsFollowTheLevels) {
    struct Case {
        int Cars;
        int Speed;
        const char* Racers;
        const char* Kph;
    };
    // Speed reads as two KPH for each level above the first: level 5 gives 4 * 2 = 8 and level 30
    // gives 29 * 2 = 58. One racer is singular, more are plural.
    const Case cases[] = {
        {1, 1, "1 racer", "+0 KPH"},
        {2, 5, "2 racers", "+8 KPH"},
        {12, 30, "12 racers", "+58 KPH"},
    };
    Start();
    for (const Case& c : cases) {
        SetLevels(c.Cars, 1, c.Speed, 1);
        EXPECT_EQ(ButtonText(HUDController::ADD_CAR_BUTTON, UpgradeButton::LEVEL_TEXT), c.Racers);
        EXPECT_EQ(ButtonText(HUDController::ADD_SPEED_BUTTON, UpgradeButton::LEVEL_TEXT), c.Kph);
    }
}

TEST_F(HudTest, DurabilityWarningLevelsHaveInclusiveLowerBounds) {
    struct Case {
        float Durability;
        WarningLevel Expected;
    };
    // Pairs on both sides of each bound: 60 is still Normal and 59.99 is Medium, 20 is still
    // Medium and 19.99 is High.
    const Case cases[] = {{90.0f, WarningLevel::Normal},  {60.0f, WarningLevel::Normal},
                          {59.99f, WarningLevel::Medium}, {20.0f, WarningLevel::Medium},
                          {19.99f, WarningLevel::High},   {0.5f, WarningLevel::High}};
    for (const Case& c : cases) {
        EXPECT_EQ(HUDController::GetWarningLevel(c.Durability), c.Expected) << c.Durability;
    }

    // Through the real derived value: 9 points lost per level of speed above durability.
    Start();
    UpgradeButton& durability = Upgrade(HUDController::ADD_DURABILITY_BUTTON);
    // The reference colour is read straight after start-up, while durability is 90% and no warning
    // is on.
    const engine::Color normal =
        Widget<engine::Text>((std::string(HUDController::ADD_DURABILITY_BUTTON) + "/LevelText").c_str())
            .Color();
    struct Levels {
        int Durability;
        int Speed;
        const char* Text;
        WarningLevel Expected;
    };
    // Levels only rise in play: speed first, then durability catching up.
    const Levels levels[] = {{1, 5, "54.00%", WarningLevel::Medium},
                             {1, 10, "9.00%", WarningLevel::High},
                             {10, 10, "90.00%", WarningLevel::Normal}};
    // The expected texts follow 90 - 9 * (speed - durability): levels 1 and 5 give 90 - 36 = 54,
    // levels 1 and 10 give 90 - 81 = 9, and equal levels give 90 again.
    for (const Levels& l : levels) {
        SetLevels(1, l.Durability, l.Speed, 1);
        EXPECT_EQ(ButtonText(HUDController::ADD_DURABILITY_BUTTON, UpgradeButton::LEVEL_TEXT), l.Text);
        EXPECT_EQ(durability.CurrentWarningLevel(), l.Expected) << l.Text;
    }
    // A warning must not leave its colour behind: after Medium and High the text is back to the
    // colour read at the start.
    EXPECT_EQ(Widget<engine::Text>((std::string(HUDController::ADD_DURABILITY_BUTTON) + "/LevelText").c_str())
                  .Color(),
              normal);
}

TEST_F(HudTest, AButtonTakesPressesOnlyWithMoneyCoveringItsPrice) {
    Start();
    const Money price = Money::FromFloat(Upgrades().CurrentCarUpgradePrice());
    // A price above 1 keeps the "one short" case positive and distinct from the case with no money
    // at all.
    ASSERT_GT(price, Money(1));
    UpgradeButton& cars = Upgrade(HUDController::ADD_CAR_BUTTON);
    struct Case {
        Money Amount;
        bool Expected;
    };
    // The outcomes alternate, so each case after the first has to flip the button; one that
    // ignored money changes would fail.
    const Case cases[] = {
        {price - Money(1), false}, {price, true}, {Money(0), false}, {price * Money(3), true}};
    for (const Case& c : cases) {
        Portfolio->Money().Set(c.Amount);
        Frames(1);
        EXPECT_EQ(cars.IsInteractable(), c.Expected) << c.Amount.ToString();
        EXPECT_EQ(IsButtonPartShown(HUDController::ADD_CAR_BUTTON, UpgradeButton::SHINE_EFFECT), c.Expected);
    }
}

TEST_F(HudTest, APriceThatIsNotAFiniteNumberIsNeverAffordableAndSaidOnce) {
    // Ordered comparisons with NaN are false in either direction, so the way an affordability
    // check is phrased could decide the outcome. The test demands that the buttons stay closed.
    SetModificatior("First", NAN);  // every price of the track is NaN
    Start();
    SetMoney(1'000'000);
    Frames(3);
    SetMoney(2'000'000);
    Frames(3);
    for (const char* button : {HUDController::ADD_CAR_BUTTON, HUDController::ADD_DURABILITY_BUTTON,
                               HUDController::ADD_SPEED_BUTTON, HUDController::ADD_REWARD_BUTTON}) {
        SCOPED_TRACE(button);
        EXPECT_FALSE(Upgrade(button).IsInteractable());
    }
    EXPECT_EQ(Widget<engine::Text>(
                  (std::string(HUDController::ADD_CAR_BUTTON) + "/" + UpgradeButton::PRICE_TEXT).c_str())
                  .GetText(),
              "$-");
    // Two money changes and several frames later the message still stands in the log once, so it
    // is not repeated with each refresh.
    EXPECT_EQ(Log.Count("Upgrade price 0 is not a finite number (nan); it cannot be bought."), 1u);
    // The refusal must hold at the press too, not just in the button's look: the cars level stays
    // at 1.
    EXPECT_FALSE(Press(HUDController::ADD_CAR_BUTTON));
    EXPECT_EQ(Current()->MapData->CarsLevel, 1);
}

TEST_F(HudTest, NoMoneyNeverBuysEvenAFreeUpgrade) {
    SetModificatior("First", 0.0f);
    Start();
    ASSERT_EQ(Upgrades().CurrentCarUpgradePrice(), 0.0f);
    UpgradeButton& cars = Upgrade(HUDController::ADD_CAR_BUTTON);
    // Zero money does cover a price of zero, yet the button stays closed. A single unit of money
    // opens it, and losing that unit closes it again.
    EXPECT_FALSE(cars.IsInteractable());
    SetMoney(1);
    Frames(1);
    EXPECT_TRUE(cars.IsInteractable());
    SetMoney(0);
    Frames(1);
    EXPECT_FALSE(cars.IsInteractable());
}

TEST_F(HudTest, MaxedOutButtonsShowTheMaximumAndStayClosedWhateverTheMoney) {
    const GameBalance& balance = Balance();
    struct Case {
        const char* Button;
        int Cars, Durability, Speed, Reward;
        const char* Label;
    };
    // The durability cases tell apart two reasons for being closed: level 7 has merely caught up
    // with speed 7, while the last case is at its own maximum. There std::max keeps speed from
    // falling below durability.
    const Case cases[] = {
        {HUDController::ADD_CAR_BUTTON, balance.MaxCarLevels, 1, 2, 1, "MAX"},
        {HUDController::ADD_SPEED_BUTTON, 1, 1, balance.MaxSpeedLevels, 1, "MAX"},
        {HUDController::ADD_REWARD_BUTTON, 1, 1, 2, balance.MaxRewardLevels, "MAX"},
        // Durability that has caught up with speed is closed too, and says what holds it.
        {HUDController::ADD_DURABILITY_BUTTON, 1, 7, 7, 1, "= SPEED"},
        {HUDController::ADD_DURABILITY_BUTTON, 1, balance.MaxDurabilityLevels,
         std::max(balance.MaxDurabilityLevels, balance.MaxSpeedLevels), 1, "MAX"},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Button) + " " + c.Label);
        // Money is emptied before the levels change and filled afterwards, so the last thing the
        // button hears is a rise in money, which must not reopen it.
        SetMoney(0);
        SetLevels(c.Cars, c.Durability, c.Speed, c.Reward);
        SetMoney(1000000000L);
        Frames(1);
        UpgradeButton& button = Upgrade(c.Button);
        EXPECT_TRUE(button.IsMaxedOut());
        EXPECT_FALSE(button.IsInteractable());
        EXPECT_FALSE(IsButtonPartShown(c.Button, UpgradeButton::PRICE_TEXT));
        EXPECT_TRUE(IsButtonPartShown(c.Button, UpgradeButton::MAXIMIZED_TEXT));
        EXPECT_EQ(ButtonText(c.Button, UpgradeButton::MAXIMIZED_TEXT), c.Label);
        EXPECT_FALSE(IsButtonPartShown(c.Button, UpgradeButton::SHINE_EFFECT));
        EXPECT_FALSE(Press(c.Button));
    }
}

TEST_F(HudTest, ASpeedUpgradeReopensTheDurabilityUpgradeWithItsPrice) {
    Start();
    // Durability 3 equals speed 3, which closes the durability upgrade. The speed press below
    // makes it 3 against 4 and opens it.
    SetLevels(1, 3, 3, 1);
    UpgradeButton& durability = Upgrade(HUDController::ADD_DURABILITY_BUTTON);
    ASSERT_TRUE(durability.IsMaxedOut());
    SetMoney(1000000000L);
    Frames(1);
    ASSERT_TRUE(Press(HUDController::ADD_SPEED_BUTTON));
    Frames(1);
    EXPECT_EQ(Current()->MapData->SpeedLevel, 4);
    EXPECT_FALSE(durability.IsMaxedOut());
    EXPECT_TRUE(durability.IsInteractable());
    EXPECT_EQ(ButtonText(HUDController::ADD_DURABILITY_BUTTON, UpgradeButton::PRICE_TEXT),
              "$" + NumericsExtensions::ToUIString(Upgrades().CurrentDurabilityUpgradePrice()));
    EXPECT_TRUE(IsButtonPartShown(HUDController::ADD_DURABILITY_BUTTON, UpgradeButton::PRICE_TEXT));
    // Buying it catches up with speed again and closes it.
    ASSERT_TRUE(Press(HUDController::ADD_DURABILITY_BUTTON));
    Frames(1);
    EXPECT_EQ(Current()->MapData->DurabilityLevel, 4);
    EXPECT_TRUE(durability.IsMaxedOut());
}

TEST_F(HudTest, APressBuysTheUpgradeAndPlaysThePushEffectForTwoSeconds) {
    Start();
    SetMoney(1000000000L);
    Frames(1);
    const char* push = "UpgradePanel/AddCarButton/PushEffect";
    ASSERT_TRUE(Press(HUDController::ADD_CAR_BUTTON));
    // Checked before another frame runs: the purchase happens within the press itself.
    EXPECT_EQ(Current()->MapData->CarsLevel, 2);
    EXPECT_TRUE(IsShown(push));
    Seconds(1.0f);
    // A second press restarts the effect and its two seconds.
    const int plays = Plays(push);
    ASSERT_TRUE(Press(HUDController::ADD_CAR_BUTTON));
    EXPECT_EQ(Plays(push), plays + 1);
    // This is 2.5 seconds after the first press but 1.5 after the second, so the effect is still
    // on only if the second press restarted its time. Another 0.75 makes 2.25 and ends it.
    Seconds(1.5f);
    EXPECT_TRUE(IsShown(push));
    Seconds(0.75f);
    EXPECT_FALSE(IsShown(push));
    Frames(1);
    EXPECT_EQ(ButtonText(HUDController::ADD_CAR_BUTTON, UpgradeButton::LEVEL_TEXT), "3 racers");
}

TEST_F(HudTest, TheExperienceBarGivesWayToTheLevelUpButtonWhenFull) {
    struct Case {
        ExperienceTerms Terms;
        int Experience;
        bool IsFull;
        float Fill;
    };
    // With no maximum, experience 0 already equals the maximum 0, so a plain comparison would call
    // the bar full. The row expects an empty bar instead.
    const Case cases[] = {
        {{0, 0}, 0, false, 0.0f},   // no maximum: an empty bar, never a level-up
        {{3, 10}, 0, false, 0.0f},  // level 1 needs 13
        {{3, 10}, 6, false, 6.0f / 13.0f},
        {{3, 10}, 13, true, 0.0f},
    };
    Start();
    for (const Case& c : cases) {
        LevelTerms = c.Terms;
        Portfolio->Experience().Set(c.Experience == 0 ? 1 : 0);  // makes the next value a change
        Frames(1);
        Portfolio->Experience().Set(c.Experience);
        Frames(1);
        EXPECT_EQ(IsShown(HUDController::EXPERIENCE_BAR), !c.IsFull) << c.Experience;
        EXPECT_EQ(IsShown(HUDController::LEVEL_UP_BUTTON), c.IsFull) << c.Experience;
        // A full bar is hidden, so its fill is not compared and the 0 in the last row has no
        // effect.
        if (!c.IsFull) {
            EXPECT_FLOAT_EQ(Widget<engine::Image>(HUDController::EXPERIENCE_BAR_FILL).FillAmount(), c.Fill);
        }
    }
    // The level-up button levels up through the game controller.
    ASSERT_TRUE(Press(HUDController::LEVEL_UP_BUTTON));
    Frames(1);
    EXPECT_EQ(Portfolio->Level().Value(), 2);
    EXPECT_NE(Ui->GetWindow<LevelUpWindow>(), nullptr);
    EXPECT_EQ(TextAt(HUDController::LEVEL_TEXT), "LEVEL 2");
    EXPECT_FALSE(IsShown(HUDController::LEVEL_UP_BUTTON));
}

TEST_F(HudTest, ANewWholeStarReplaysTheStarEffectButALocationChangeNeverDoes) {
    const GameBalance& balance = Balance();
    const int maxima =
        balance.MaxCarLevels + balance.MaxDurabilityLevels + balance.MaxSpeedLevels + balance.MaxRewardLevels;
    // The sum of levels just below two stars (0.4 of the maxima), then the first sum that reaches them.
    int below = 4;
    // Stars are the sum of levels over the maxima, times five, cut to a whole number. The search
    // starts at 4, one level per track. If the maxima summed to 100, it would stop at 39 (1.95
    // stars), because 40 gives exactly 2.
    while (static_cast<int>(static_cast<float>(below + 1) / static_cast<float>(maxima) * 5.0f) < 2) {
        ++below;
    }
    Start();
    const char* effect = HUDController::LOCATION_STAR_RECEIVING_EFFECT;
    // Cars, durability and speed take 5 levels each and reward takes the rest, so the sum is
    // exactly the value found above. In the example that is 39 - 15 = 24.
    const int reward = below - 3 * 5;
    ASSERT_GT(reward, 0);
    SetLevels(5, 5, 5, reward);
    // Counted after the first jump in levels, which may itself have passed a star.
    const int plays = Plays(effect);
    EXPECT_EQ(TextAt("TopPanel/LocationProgressPanel/ProgressText"),
              HudTexts::TwoDecimals(static_cast<float>(below) / static_cast<float>(maxima) * 5.0f));
    SetLevels(5, 5, 5, reward + 1);
    EXPECT_EQ(Plays(effect), plays + 1);
    EXPECT_TRUE(IsShown(effect));
    // Another level within the same star: nothing new.
    SetLevels(5, 5, 5, reward + 2);
    EXPECT_EQ(Plays(effect), plays + 1);

    // The second location is far further on: switching to it and back earns no star.
    MapToken& second = *Portfolio->GetMapData("Second");
    second.CarsLevel = balance.MaxCarLevels;
    second.SpeedLevel = 60;
    second.DurabilityLevel = 60;
    second.RewardLevel = 60;
    ShowLocation("Second");
    Frames(2);
    EXPECT_EQ(TextAt("TopPanel/LocationProgressPanel/LocationName"), "Second");
    ShowLocation("First");
    Frames(2);
    EXPECT_EQ(Plays(effect), plays + 1);
}

TEST_F(HudTest, TheMapAlertShowsWhileAnOpenLocationWasNeverVisited) {
    LocationRow("First").OpeningLevel = 0;
    LocationRow("Second").OpeningLevel = 5;
    Start();
    struct Case {
        int Level;
        bool IsSecondVisited;
        bool Expected;
    };
    // The opening level counts as open: 4 is below 5 and 5 is enough. The last two rows share
    // level 7 and differ just in the visited flag.
    const Case cases[] = {{4, false, false}, {5, false, true}, {7, false, true}, {7, true, false}};
    for (const Case& c : cases) {
        Portfolio->GetMapData("Second")->IsEverOpenedByPlayer = c.IsSecondVisited;
        Portfolio->Level().Set(c.Level);
        Frames(1);
        EXPECT_EQ(IsShown(HUDController::LOCATION_ALERT_ICON), c.Expected) << "level " << c.Level;
        // Back to level 1 between rows, so the next row's level is a change again even when it
        // repeats the previous one. The visited flag is a plain write that announces nothing.
        Portfolio->Level().Set(1);
        Frames(1);
    }
}

// The offers a cars level sees, in turn, each left to expire.
struct RotationCase {
    int CarsLevel;
    // Object names in order of appearance; the length of the list also sets how many showings the
    // test waits through.
    std::vector<std::string> Expected;
};

class HudRotationTest : public HudTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(HudRotationTest, BoosterOffersTakeTurnsByTheCarsLevel) {
    GameBalance& balance = Balance();
    // Short times keep the run brief: one turn takes 2.25 seconds for the offer and 3 for the
    // pause. They are set before Start, as is the cars level, so the very first offer goes by
    // them.
    balance.BoosterButtonsLifeSeconds = 2.0f;
    balance.BoosterCooldownSeconds = 3.0f;
    Portfolio->GetMapData("First")->CarsLevel = GetParam().CarsLevel;
    Start();
    // Each expected list ends with the offer it began with, which shows that the rotation wraps
    // around.
    EXPECT_EQ(RotationOf(static_cast<int>(GetParam().Expected.size())), GetParam().Expected);
    EXPECT_TRUE(Log.Contains(BoosterButton::EXPIRED_MESSAGE));
    // The speed offer is wired but never shown.
    EXPECT_FALSE(IsShown(HUDController::BOOSTER_SPEED_BUTTON));
}

// Level 3 gets no durability offer, level 10 gets all four kinds, and level 19 no longer gets the
// vehicles offer.
INSTANTIATE_TEST_SUITE_P(CarsLevels, HudRotationTest,
                         ::testing::Values(RotationCase{3,
                                                        {"BoosterRewardButton", "BoosterVehiclesButton",
                                                         "BoosterExperienceButton", "BoosterRewardButton"}},
                                           RotationCase{10,
                                                        {"BoosterRewardButton", "BoosterVehiclesButton",
                                                         "BoosterDurabilityButton", "BoosterExperienceButton",
                                                         "BoosterRewardButton"}},
                                           RotationCase{19,
                                                        {"BoosterRewardButton", "BoosterDurabilityButton",
                                                         "BoosterExperienceButton", "BoosterRewardButton"}}),
                         [](const ::testing::TestParamInfo<RotationCase>& info) {
                             // Gtest allows just letters, digits and underscores in these names,
                             // so the level is joined on without a separator.
                             return "CarsLevel" + std::to_string(info.param.CarsLevel);
                         });

TEST_F(HudTest, APressedOfferOpensTheBoosterWindowAndTheNextComesAfterTheCooldown) {
    GameBalance& balance = Balance();
    balance.BoosterButtonsLifeSeconds = 10.0f;
    balance.BoosterCooldownSeconds = 4.0f;
    Start();
    BoosterButton* shown = Hud->ShownBoosterButton();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetGameObject().Name(), "BoosterRewardButton");
    EXPECT_EQ(shown->TotalSeconds(), 10.0f);
    Seconds(5.0f);
    // The bar is compared with the button's own remaining time, so the test does not depend on how
    // many frames the offer has already used.
    EXPECT_FLOAT_EQ(Widget<engine::Image>("BoosterPanel/BoosterRewardButton/LifetimeBar/Fill").FillAmount(),
                    shown->RemainingSeconds() / 10.0f);
    // Counted before the press, so that the check below measures this press alone.
    const size_t soundsBefore = static_cast<size_t>(std::count(
        AudioBackend.PlayedEffects().begin(), AudioBackend.PlayedEffects().end(), std::string(BOOSTER_CLIP)));
    ASSERT_TRUE(Press(HUDController::BOOSTER_REWARD_BUTTON));
    EXPECT_NE(Ui->GetWindow<BoosterWindow>(), nullptr);
    EXPECT_EQ(Hud->ShownBoosterButton(), nullptr);
    EXPECT_EQ(static_cast<size_t>(std::count(AudioBackend.PlayedEffects().begin(),
                                             AudioBackend.PlayedEffects().end(), std::string(BOOSTER_CLIP))),
              soundsBefore + 1);
    // 3.5 seconds is still inside the 4 second cooldown; one more second makes 4.5 and the next
    // offer in turn is up.
    Seconds(3.5f);
    EXPECT_EQ(Hud->ShownBoosterButton(), nullptr);
    Seconds(1.0f);
    ASSERT_NE(Hud->ShownBoosterButton(), nullptr);
    EXPECT_EQ(Hud->ShownBoosterButton()->GetGameObject().Name(), "BoosterVehiclesButton");
    // A pressed offer must not be logged as expired.
    EXPECT_FALSE(Log.Contains(BoosterButton::EXPIRED_MESSAGE));
}

TEST_F(HudTest, NoOfferBeforeTheFirstVideoAndOnlyOneStartOfTheRotation) {
    Ads.IsAvailable = false;
    Start();
    // A long wait shows that time alone does not start the rotation while no video is available.
    Seconds(100.0f);
    EXPECT_EQ(Hud->ShownBoosterButton(), nullptr);
    for (const char* path :
         {HUDController::BOOSTER_REWARD_BUTTON, HUDController::BOOSTER_VEHICLES_BUTTON,
          HUDController::BOOSTER_DURABILITY_BUTTON, HUDController::BOOSTER_EXPERIENCE_BUTTON}) {
        EXPECT_FALSE(IsShown(path)) << path;
    }
    // While waiting the HUD holds one listener for loaded videos. The first notice starts the
    // rotation and removes it, so the notice further down finds no listener left.
    ASSERT_EQ(Ads.LoadedListenerCount(), 1u);
    Ads.IsAvailable = true;
    Ads.NotifyLoaded();
    ASSERT_NE(Hud->ShownBoosterButton(), nullptr);
    BoosterButton* first = Hud->ShownBoosterButton();
    EXPECT_EQ(first->GetGameObject().Name(), "BoosterRewardButton");
    EXPECT_EQ(Ads.LoadedListenerCount(), 0u);
    Seconds(5.0f);
    const float remaining = first->RemainingSeconds();
    Ads.NotifyLoaded();
    // No frame runs between the two readings, so exact equality is right even for floats.
    EXPECT_EQ(first->RemainingSeconds(), remaining) << "a later load does not restart the offer";
}

TEST_F(HudTest, BoosterReadOutsShowMinutesAndSecondsOnTheirUpgradeButtons) {
    struct Case {
        float Seconds;
        const char* Text;
    };
    // Fractions of a second are cut off and whole hours are dropped: 3725 seconds is 62 minutes
    // and 5 seconds, which reads 02:05.
    const Case cases[] = {{3725.0f, "02:05"}, {59.5f, "00:59"}, {60.0f, "01:00"}, {0.4f, "00:00"}};
    for (const Case& c : cases) {
        EXPECT_EQ(HudTexts::BoosterTime(c.Seconds), c.Text) << c.Seconds;
    }

    // Durations are in minutes: the 2 for reward shows as 02:00 once applied.
    SetBoosterDuration(BoosterType::Reward, 2.0f);
    SetBoosterDuration(BoosterType::Experience, 1.0f);
    Start();
    const char* rewardPanel = "UpgradePanel/AddRewardButton/BoosterPanel";
    // Taken before the booster is applied, as the base for the doubled label and for the label
    // after it ends.
    const Money reward = State().ActualFinishReward().Value();
    Boosters().ApplyBooster(BoosterType::Reward);
    EXPECT_TRUE(IsShown(rewardPanel));
    EXPECT_TRUE(IsShown(HUDController::MONEY_BOOST_EFFECT));
    EXPECT_EQ(ButtonText(HUDController::ADD_REWARD_BUTTON, "BoosterPanel/BoosterText"), "x2 02:00");
    EXPECT_EQ(ButtonText(HUDController::ADD_REWARD_BUTTON, UpgradeButton::LEVEL_TEXT),
              "$" + NumericsExtensions::ToUIString(reward * Money(2)));
    Seconds(30.0f);
    EXPECT_EQ(ButtonText(HUDController::ADD_REWARD_BUTTON, "BoosterPanel/BoosterText"), "x2 01:30");

    // The experience booster replays its effect every five seconds and shows no time on any button.
    const char* experienceEffect = HUDController::EXPERIENCE_BOOST_EFFECT;
    Boosters().ApplyBooster(BoosterType::Experience);
    EXPECT_TRUE(IsShown(experienceEffect));
    const int plays = Plays(experienceEffect);
    // 5.5 seconds holds one replay, at five seconds; the next would come at ten.
    Seconds(5.5f);
    EXPECT_EQ(Plays(experienceEffect), plays + 1);
    for (const char* button : {HUDController::ADD_CAR_BUTTON, HUDController::ADD_DURABILITY_BUTTON,
                               HUDController::ADD_SPEED_BUTTON}) {
        EXPECT_FALSE(IsButtonPartShown(button, UpgradeButton::BOOSTER_PANEL)) << button;
    }
    // Experience has now run 65.5 of its 60 seconds and is over. Reward, applied 30 seconds
    // earlier, is at 95.5 of 120, and the last 30.5 seconds take it to 126.
    Seconds(60.0f);
    EXPECT_FALSE(IsShown(experienceEffect));
    Seconds(30.5f);
    EXPECT_FALSE(IsShown(rewardPanel));
    EXPECT_FALSE(IsShown(HUDController::MONEY_BOOST_EFFECT));
    EXPECT_EQ(ButtonText(HUDController::ADD_REWARD_BUTTON, UpgradeButton::LEVEL_TEXT),
              "$" + NumericsExtensions::ToUIString(reward));
}

TEST_F(HudTest, TheCameraButtonShowsTheNumberOfTheActiveCamera) {
    Start();
    Location& location = *Current();
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& object =
            Scene.CreateObject("Camera" + std::to_string(i + 1), &location.GetGameObject());
        location.Cameras.push_back(&object.AddComponent<engine::Camera>());
        object.SetActive(false);
    }
    std::vector<std::string> numbers;
    // No camera is active at first, so the first press selects number 1 rather than 2. The fourth
    // press wraps from 3 back to 1.
    for (int press = 0; press < 4; ++press) {
        ASSERT_TRUE(Press(HUDController::CAMERA_BUTTON));
        numbers.push_back(TextAt(HUDController::CAMERA_NUMBER_TEXT));
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "1"}));
    EXPECT_EQ(Hud->GetGameObject().GetComponentInParent<engine::Canvas>()->PlaneDistance(), 1.0f);
}

TEST_F(HudTest, DebugPanelsFollowTheDebugModeAndShowTheLatestLogLines) {
    Settings.SetInt(GameController::DEBUG_MODE_KEY, 1);
    Start();
    // The key is removed once start-up has passed; the panels checked next stay visible without
    // it.
    Settings.DeleteKey(GameController::DEBUG_MODE_KEY);
    EXPECT_TRUE(IsShown(HUDController::DEBUG_CONSOLE));
    EXPECT_TRUE(IsShown(HUDController::FPS_COUNTER));
    engine::Log::Info("hud console line");
    engine::Log::Error("hud console error");
    // Eight frames of an eighth of a second make one full second, hence the 8 FPS expected below.
    Frames(8);
    const std::string shown = TextAt("DebugConsole/Lines");
    // Searching for both lines as one string checks their order and that nothing lies between
    // them, while other log lines may stand around them.
    EXPECT_NE(shown.find("hud console line\n<color=red>hud console error</color>"), std::string::npos)
        << shown;
    EXPECT_EQ(TextAt(HUDController::FPS_COUNTER), "8 FPS");
    Hud->SetDebugPanelsActive(false);
    EXPECT_FALSE(IsShown(HUDController::DEBUG_CONSOLE));
    EXPECT_FALSE(IsShown(HUDController::FPS_COUNTER));
}

TEST_F(HudTest, ALayoutWithoutItsWidgetsIsReportedAndLeftInert) {
    engine::GameObject& bare = Scene.CreateObject("BareHud");
    // Added before Start, so the bare HUD and the real one go through the same first frame.
    HUDController& inert = HUDController::AddTo(bare);
    Start();
    EXPECT_FALSE(inert.IsComplete());
    EXPECT_TRUE(Log.ContainsFragment("The HUD layout lacks " + std::string(HUDController::MONEY_TEXT)));
    EXPECT_EQ(inert.TutorialFinger(), nullptr);
    // The money change reaches a HUD without a money label; it has to get through this and the
    // following frames without touching the widgets it lacks.
    SetMoney(10);
    Frames(2);
    EXPECT_TRUE(Hud->IsComplete());
}

}  // namespace
}  // namespace zrv::testing
