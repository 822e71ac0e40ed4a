/*
 * Checks the UI widgets directly, without layout files: canvas scaling, rectangle arithmetic,
 * group alpha, button presses, slider values, rich text and particle playback. The plain tests
 * build a small scene of their own and compare results with values worked out by hand. The button
 * tests share a fixture whose button sits under a window with a canvas group, so that a press can
 * be blocked from the button, its object or its parent. Where a test depends on widgets being
 * enabled, the scene is awakened first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace {

TEST(Canvas, ScaleFactorFollowsTheScreenFromTheReferenceResolution) {
    struct Case {
        engine::Vector2 Screen;
        float Match;
        float Expected;
    };
    // Match 0 uses the width ratio, 1 the height ratio, and 0.5 their geometric mean: 2160 x 960
    // gives ratios 2 and 0.5, and sqrt(2 * 0.5) = 1. An arithmetic mean would give 1.25 there, and
    // 1.5 instead of sqrt(2) for the last case.
    const Case cases[] = {
        {{1080, 1920}, 0.0f, 1.0f}, {{540, 960}, 0.0f, 0.5f},
        {{2160, 1920}, 0.0f, 2.0f}, {{2160, 1920}, 1.0f, 1.0f},
        {{2160, 960}, 0.5f, 1.0f},  // twice as wide, half as tall
        {{1080, 3840}, 1.0f, 2.0f}, {{1080, 3840}, 0.5f, std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        engine::Scene scene("Test");
        engine::Canvas& canvas = scene.CreateObject("Canvas").AddComponent<engine::Canvas>();
        canvas.SetReferenceResolution({1080, 1920});
        canvas.SetMatchWidthOrHeight(c.Match);
        canvas.SetScreenSize(c.Screen);
        EXPECT_NEAR(canvas.ScaleFactor(), c.Expected, 1e-5f)
            << c.Screen.x << "x" << c.Screen.y << " match " << c.Match;
        // The root rect is the screen measured in canvas units: 540 pixels at scale 0.5 are 1080
        // units. The tolerance is wider than for the scale because these values run into the
        // thousands and a small error in the scale grows with them.
        EXPECT_NEAR(canvas.RootRect().Width, c.Screen.x / c.Expected, 1e-2f);
        EXPECT_NEAR(canvas.ScreenToCanvas(c.Screen).y, canvas.RootRect().Height, 1e-2f);
    }
}

TEST(RectTransform, RectFromAnchorsPivotPositionAndSize) {
    const engine::Rect parent{0, 0, 1000, 2000};
    struct Case {
        const char* Name;
        engine::Vector2 AnchorMin, AnchorMax, Pivot, Position, Size;
        engine::Rect Expected;
    };
    // Size is added to the span between the anchors, and the pivot is the point of the rectangle
    // placed at the anchor plus the position. In "centred and moved" that point is (500 + 10, 1000
    // - 20), and taking off half of 200 x 100 gives the corner (410, 930). In "stretched with
    // margins" the width is 1000 - 100 = 900, leaving 50 on either side.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {400, 950, 200, 100}},
        {"centred and moved",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, -20},
         {200, 100},
         {410, 930, 200, 100}},
        {"lower-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {50, 50}, {5, 5, 50, 50}},
        {"upper-right corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}, {950, 1950, 50, 50}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1000, 2000}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, {50, 100, 900, 1800}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150}, {0, 1850, 1000, 150}},
    };
    for (const Case& c : cases) {
        engine::Scene scene("Test");
        engine::RectTransform& rect = scene.CreateObject("W").AddComponent<engine::RectTransform>();
        rect.AnchorMin = c.AnchorMin;
        rect.AnchorMax = c.AnchorMax;
        rect.Pivot = c.Pivot;
        rect.AnchoredPosition = c.Position;
        rect.SizeDelta = c.Size;
        // Compared exactly: the anchors and pivots are 0, 0.5 or 1 and the lengths whole numbers,
        // so no rounding comes in.
        EXPECT_EQ(rect.ComputeRect(parent), c.Expected) << c.Name;
    }
}

TEST(RectTransform, CanvasRectWalksUpToTheCanvas) {
    engine::Scene scene("Test");
    engine::GameObject& root = scene.CreateObject("Canvas");
    engine::Canvas& canvas = root.AddComponent<engine::Canvas>();
    canvas.SetScreenSize({540, 960});  // scale 0.5: root rect 1080 x 1920 units
    engine::GameObject& panel = scene.CreateObject("Panel", &root);
    engine::RectTransform& panelRect = panel.AddComponent<engine::RectTransform>();
    panelRect.SetAnchors({0, 0});
    panelRect.Pivot = {0, 0};
    panelRect.AnchoredPosition = {100, 200};
    panelRect.SizeDelta = {400, 400};
    engine::GameObject& holder = scene.CreateObject("NoRect", &panel);  // objects without a rect are skipped
    engine::RectTransform& button =
        scene.CreateObject("Button", &holder).AddComponent<engine::RectTransform>();
    button.Stretch();
    button.SizeDelta = {-40, -40};
    // The panel covers (100, 200) to (500, 600). The stretched button takes that span less 40 each
    // way, centred, which leaves a margin of 20: corner (120, 220), size 360. NoRect adds no
    // offset of its own.
    EXPECT_EQ(button.CanvasRect(), (engine::Rect{120, 220, 360, 360}));
    // Pixel (150, 150) at scale 0.5 is canvas point (300, 300), inside the button's span of 120 to
    // 480 by 220 to 580.
    EXPECT_TRUE(button.CanvasRect().Contains(canvas.ScreenToCanvas({150, 150})));
}

TEST(CanvasGroup, AlphaMultipliesDownTheTree) {
    engine::Scene scene("Test");
    engine::GameObject& outer = scene.CreateObject("Outer");
    outer.AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
    engine::GameObject& inner = scene.CreateObject("Inner", &outer);
    engine::CanvasGroup& group = inner.AddComponent<engine::CanvasGroup>();
    group.SetAlpha(1.5f);  // clamped
    EXPECT_EQ(group.Alpha(), 1.0f);
    group.SetAlpha(0.5f);
    // The group's own 0.5 times the outer group's 0.5; Alpha gives only the group's own share.
    EXPECT_FLOAT_EQ(group.EffectiveAlpha(), 0.25f);
}

// The members are initialised in the order they are declared, and each reference is made from one
// above it, so the scene has to stay first and the window before the button. GoogleTest builds a
// new fixture for each test, so _clicks starts empty.
class ButtonTest : public ::testing::Test {
  protected:
    engine::Scene _scene{"Test"};
    engine::GameObject& _window = _scene.CreateObject("Window");
    engine::CanvasGroup& _group = _window.AddComponent<engine::CanvasGroup>();
    engine::GameObject& _object = _scene.CreateObject("Button", &_window);
    engine::Button& _button = _object.AddComponent<engine::Button>();
    std::vector<std::string> _clicks;

    void SetUp() override { _scene.Awaken(); }
};

TEST_F(ButtonTest, PressRunsEveryCallbackInOrder) {
    auto a = _button.OnClick().Add([&] { _clicks.push_back("a"); });
    auto b = _button.OnClick().Add([&] { _clicks.push_back("b"); });
    EXPECT_TRUE(_button.Press());
    EXPECT_EQ(_clicks, (std::vector<std::string>{"a", "b"}));
}

TEST_F(ButtonTest, PressIsIgnoredWhenTheButtonCannotBePressed) {
    auto a = _button.OnClick().Add([&] { _clicks.push_back("a"); });
    struct Case {
        const char* Name;
        std::function<void()> Block;
        std::function<void()> Unblock;
    };
    const Case cases[] = {
        {"not interactable", [&] { _button.SetInteractable(false); }, [&] { _button.SetInteractable(true); }},
        {"object inactive", [&] { _object.SetActive(false); }, [&] { _object.SetActive(true); }},
        {"window inactive", [&] { _window.SetActive(false); }, [&] { _window.SetActive(true); }},
        {"component disabled", [&] { _button.SetEnabled(false); }, [&] { _button.SetEnabled(true); }},
        {"group not interactable", [&] { _group.SetInteractable(false); },
         [&] { _group.SetInteractable(true); }},
        {"group not blocking", [&] { _group.SetBlockingRaycasts(false); },
         [&] { _group.SetBlockingRaycasts(true); }},
    };
    // One obstacle at a time: it is lifted again before the next case, or a leftover block would
    // hide a case that no longer works. Recovery is checked with CanBePressed and not Press, since
    // a real press would add to _clicks, which has to be empty at the end.
    for (const Case& c : cases) {
        c.Block();
        EXPECT_FALSE(_button.Press()) << c.Name;
        c.Unblock();
        EXPECT_TRUE(_button.CanBePressed()) << c.Name;
    }
    EXPECT_TRUE(_clicks.empty());
}

// Destroying the window also takes the button whose press is still running. Destroy only marks it,
// so the remaining callback runs and Press returns normally; the objects go in ProcessDestroyed.
TEST_F(ButtonTest, CallbackMayDestroyTheButtonsWindow) {
    auto close = _button.OnClick().Add([&] { _scene.Destroy(_window); });
    auto after = _button.OnClick().Add([&] { _clicks.push_back("after"); });
    EXPECT_TRUE(_button.Press());
    EXPECT_EQ(_clicks, (std::vector<std::string>{"after"}));  // destruction waits for the end of the frame
    _scene.ProcessDestroyed();
    EXPECT_EQ(_scene.FindObject("Window"), nullptr);
}

TEST(Slider, ClampsAndNotifiesOnlyRealChanges) {
    engine::Scene scene("Test");
    engine::Slider& slider = scene.CreateObject("S").AddComponent<engine::Slider>();
    std::vector<float> seen;
    auto sub = slider.OnValueChanged().Add([&](float v) { seen.push_back(v); });
    slider.SetValue(0.5f);
    slider.SetValue(0.5f);
    slider.SetValue(7.0f);
    slider.SetValue(-1.0f);
    // Not a number compares unequal even to itself, so a plain "has it changed" test would let it
    // through; the slider must drop it without telling its listeners.
    slider.SetValue(std::nanf(""));
    slider.SetValueWithoutNotify(0.25f);
    // Six calls, three notices: the repeated 0.5 is no change, 7 and -1 arrive clamped to the
    // starting range of 0 to 1, and the last two calls stay silent.
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f, 0.0f}));
    EXPECT_EQ(slider.Value(), 0.25f);
    slider.SetRange(0.5f, 2.0f);  // the value moves into the new range
    EXPECT_EQ(slider.Value(), 0.5f);
    // The last notice before SetRange was 0, so a 0.5 here shows that a value moved by a new range
    // is announced too.
    EXPECT_EQ(seen.back(), 0.5f);
    slider.SetRange(3.0f, 1.0f);  // refused
    EXPECT_EQ(slider.MaxValue(), 2.0f);
    slider.SetValue(1.25f);
    // The share of the range 0.5 to 2 that is covered: (1.25 - 0.5) / (2 - 0.5) = 0.5.
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.5f);
}

TEST(Text, RichTextColourTagsBecomeRuns) {
    const engine::Color white = engine::Color::White();
    const engine::Color red{1, 0, 0};
    const engine::Color green{0, 1, 0};
    const engine::Color halfBlue{0, 0, 1, 128.0f / 255.0f};
    struct Case {
        const char* Text;
        std::vector<engine::TextRun> Expected;
    };
    // Tags nest, and a close tag returns to the colour outside it, which is why "c" is red again.
    // A tag that cannot be read, through a bad colour, mismatched quotes or a missing bracket,
    // stays as text and joins the run around it instead of splitting it. Empty text gives no runs
    // at all, not one empty run.
    const Case cases[] = {
        {"plain", {{"plain", white}}},
        {"", {}},
        {"Cost <color=#FF0000>100</color> now", {{"Cost ", white}, {"100", red}, {" now", white}}},
        {"<color=red>a<color=#00FF00>b</color>c</color>d",
         {{"a", red}, {"b", green}, {"c", red}, {"d", white}}},
        {"<color=#0000FF80>x</color>", {{"x", halfBlue}}},
        {"<color=#GG0000>bad</color>", {{"<color=#GG0000>bad</color>", white}}},  // stray close tag stays too
        {"<color=red>unclosed", {{"unclosed", red}}},
        {"a</color>b", {{"a</color>b", white}}},
        {"<b>bold</b>", {{"<b>bold</b>", white}}},
        {"<color=#FF0000", {{"<color=#FF0000", white}}},
        {"a <color=\"green\">8 h</color>", {{"a ", white}, {"8 h", green}}},
        {"<color='#FF0000'>x</color>", {{"x", red}}},
        {"<color=\"red'>x</color>", {{"<color=\"red'>x</color>", white}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::Text::ParseRichText(c.Text, white), c.Expected) << c.Text;
    }
}

TEST(Text, SettingTextOrColourRefreshesRunsAndPlainText) {
    engine::Scene scene("Test");
    engine::Text& label = scene.CreateObject("L").AddComponent<engine::Text>();
    label.SetText("$<color=#FFFF00>5 K</color>");
    EXPECT_EQ(label.PlainText(), "$5 K");
    label.SetColor(engine::Color::Black());
    // The text holds "$" in the label's own colour and "5 K" in the tag's. The count is asserted
    // first so that the index below is valid; the new base colour must reach the first run
    // although the text was not set again.
    ASSERT_EQ(label.Runs().size(), 2u);
    EXPECT_EQ(label.Runs()[0].Color, engine::Color::Black());
}

TEST(ParticleEffect, PlaysOnEnableWhenAskedAndStopsWhenDeactivated) {
    engine::Scene scene("Test");
    engine::GameObject& object = scene.CreateObject("Fx");
    engine::ParticleEffect& effect = object.AddComponent<engine::ParticleEffect>();
    effect.SetPlayingOnEnable(true);
    scene.Awaken();
    EXPECT_TRUE(effect.IsPlaying());
    object.SetActive(false);
    EXPECT_FALSE(effect.IsPlaying());
    object.SetActive(true);
    EXPECT_TRUE(effect.IsPlaying());
    // Once when the scene awakens and once on reactivation. The flag is set before Awaken, as that
    // is when the effect is first enabled.
    EXPECT_EQ(effect.PlayCount(), 2);
    effect.Stop();
    EXPECT_FALSE(effect.IsPlaying());
}

}  // namespace
