#include <gtest/gtest.h>

#include <string>

#include "app/desktop/WindowOpener.h"
#include "desktop/DesktopSession.h"
#include "desktop/LabelChecks.h"
#include "engine/di/Container.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayoutLoader.h"
#include "ui/UiManager.h"
#include "ui/windows/RateUsWindow.h"

namespace {

using desktop_test::DesktopSession;
using desktop_test::Frame;

// The four upgrade buttons along the bottom of the 540 x 960 window.
constexpr int UPGRADES_TOP = 800;
constexpr int UPGRADES_BOTTOM = 935;

struct WindowCase {
    const char* Name;
    // A pop-up with a backdrop over the heads-up display; else an effect or the falling button.
    bool IsModal;
    // Draws particles of its own.
    bool HasParticles;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.Name;
}

class WindowLookTest : public ::testing::TestWithParam<WindowCase> {
  protected:
    void SetUp() override {
        if (!DesktopSession::HasDisplay()) {
            GTEST_SKIP() << "no display; the test script runs these under a virtual X server";
        }
    }
};

TEST_P(WindowLookTest, TheWindowIsDrawnWithEveryLabelInsideItsRectAndCoversTheHud) {
    const WindowCase& c = GetParam();
    DesktopSession session({"Suburbs", 4});
    ASSERT_TRUE(session.IsOpen());
    ASSERT_TRUE(session.RunUntilMainScene());
    // Long enough for a video to load, so the video-gated buttons show.
    session.Run(2.0f);
    const Frame before = session.Capture();
    ASSERT_TRUE(app::WindowOpener::Open(session.Scene(), c.Name)) << c.Name;
    // Past the half-second fade-in.
    session.Run(0.8f);
    const Frame after = session.Capture();
    desktop_test::ExpectEveryLabelInsideItsRect(session.FrontEnd().Ui(), c.Name);

    const float hudBefore = before.Brightness(0, UPGRADES_TOP, before.Width, UPGRADES_BOTTOM);
    const float hudAfter = after.Brightness(0, UPGRADES_TOP, after.Width, UPGRADES_BOTTOM);
    if (c.IsModal) {
        // The dim backdrop (or the window itself) lies over the upgrade buttons: they are darker, or a
        // full-screen window has replaced most of their pixels (the view behind may be dark already).
        const int area = after.Width * (UPGRADES_BOTTOM - UPGRADES_TOP);
        const int replaced = after.DifferentPixels(before, 0, UPGRADES_TOP, after.Width, UPGRADES_BOTTOM, 40);
        EXPECT_TRUE(hudAfter < hudBefore * 0.6f || replaced > area * 2 / 3)
            << c.Name << ": brightness " << hudBefore << " -> " << hudAfter << ", " << replaced << " of "
            << area << " pixels changed";
    }
    if (c.HasParticles) {
        EXPECT_GT(session.FrontEnd().UiEffects().LiveParticles(), 0u) << c.Name;
    }
    // Something new is on the screen.
    EXPECT_GT(after.DifferentPixels(before, 0, 0, after.Width, after.Height, 40),
              after.Width * after.Height / 50)
        << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowLookTest,
    ::testing::Values(WindowCase{"level-up", true, true}, WindowCase{"booster", true, false},
                      WindowCase{"investment", true, false}, WindowCase{"welcome-back", true, false},
                      WindowCase{"map", true, false}, WindowCase{"rate-us", true, false},
                      WindowCase{"settings", true, false}, WindowCase{"cheats", true, false},
                      WindowCase{"video", true, false}, WindowCase{"level-up-effect", false, true},
                      WindowCase{"money-effect", false, true}, WindowCase{"investment-button", false, true}),
    [](const ::testing::TestParamInfo<WindowCase>& info) {
        std::string name = info.param.Name;
        std::erase(name, '-');
        return name;
    });

TEST(WindowLookTest, TheRateUsThankYouWrapsInsideItsRect) {
    if (!DesktopSession::HasDisplay()) {
        GTEST_SKIP() << "no display; the test script runs these under a virtual X server";
    }
    DesktopSession session({"Dunes", 1});
    ASSERT_TRUE(session.IsOpen());
    ASSERT_TRUE(session.RunUntilMainScene());
    session.Run(0.5f);
    ASSERT_TRUE(app::WindowOpener::Open(session.Scene(), "rate-us"));
    session.Run(0.6f);
    zrv::RateUsWindow* window =
        engine::Container::Of(session.Scene())->Resolve<zrv::UiManager>().GetWindow<zrv::RateUsWindow>();
    ASSERT_NE(window, nullptr);
    engine::GameObject* star = engine::UiLayoutLoader::Find(window->GetGameObject(), "Panel/Stars/Star3");
    ASSERT_NE(star, nullptr);
    ASSERT_TRUE(star->GetComponent<engine::Button>()->Press());
    session.Run(0.2f);
    bool isThanked = false;
    for (const app::UiView::LabelBox& box : session.FrontEnd().Ui().Labels()) {
        if (box.Label->PlainText().starts_with("Thank you")) {
            isThanked = true;
            // Too long for one line at its size: it wraps rather than running off the screen.
            EXPECT_GT(box.TextMax.y - box.TextMin.y, box.Label->FontSize() * 0.5f * 1.5f);
        }
    }
    EXPECT_TRUE(isThanked);
    desktop_test::ExpectEveryLabelInsideItsRect(session.FrontEnd().Ui(), "rate-us after three stars");
}

}  // namespace
