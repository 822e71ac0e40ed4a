/*
 * Runs a session in a 960 x 540 window and checks that the game appears as a centred portrait
 * strip between dark bars. The viewport says where the strip should be, the captured frame shows
 * what was drawn there, and the label boxes are held to the same bounds.
 */
#include <gtest/gtest.h>

#include <array>

#include "app/desktop/GameViewport.h"
#include "desktop/DesktopSession.h"
#include "desktop/LabelChecks.h"

namespace {

using desktop_test::DesktopSession;
using desktop_test::Frame;

TEST(LetterboxTest, ALandscapeWindowShowsThePortraitGameInTheMiddleWithBarsBeside) {
    if (!DesktopSession::HasDisplay()) {
        GTEST_SKIP() << "no display; the test script runs these under a virtual X server";
    }
    DesktopSession::Options options;
    options.Location = "Speedway";
    options.Width = 960;
    options.Height = 540;
    DesktopSession session(options);
    ASSERT_TRUE(session.IsOpen());
    ASSERT_TRUE(session.RunUntilMainScene());
    session.Run(1.0f);
    const Frame frame = session.Capture();
    const app::GameViewport& viewport = session.FrontEnd().Viewport();
    EXPECT_EQ(viewport.Height, 540);
    // A 9:16 strip at full height is 540 x 9 / 16 = 303.75 wide, rounded to 304. That leaves 328
    // pixels on either side, so the strip spans 328 to 632 and the samples at 300 and 660 fall
    // just outside it.
    EXPECT_EQ(viewport.Width, 304);
    EXPECT_EQ(viewport.X, (960 - 304) / 2);
    // Plain dark bars at both sides, the game between them.
    for (const int x : {20, 300, 660, 940}) {
        const std::array<int, 3> bar = frame.At(x, 270);
        EXPECT_LT(bar[0] + bar[1] + bar[2], 90) << "x " << x;
    }
    EXPECT_GT(frame.DistinctColours(viewport.X, 0, viewport.X + viewport.Width, 540), 60);
    EXPECT_LT(frame.DistinctColours(0, 0, viewport.X - 1, 540), 3);
    // The heads-up display is laid out inside the game's area, every label in its rect.
    desktop_test::ExpectEveryLabelInsideItsRect(session.FrontEnd().Ui(), "a landscape window");
    // Fitting its own rect does not keep a label off the bars, so the rects are checked against
    // the strip too.
    for (const app::UiView::LabelBox& box : session.FrontEnd().Ui().Labels()) {
        EXPECT_GE(box.RectMin.x, static_cast<float>(viewport.X) - 1.0f);
        EXPECT_LE(box.RectMax.x, static_cast<float>(viewport.X + viewport.Width) + 1.0f);
    }
}

}  // namespace
