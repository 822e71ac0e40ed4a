#include "app/desktop/GameViewport.h"

#include <gtest/gtest.h>

namespace {

TEST(GameViewport, PortraitWindowsAreFilledOthersLetterboxed) {
    struct Case {
        int Width;
        int Height;
        app::GameViewport Expected;
    };
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}},       // the phone's own shape
        {450, 1000, {0, 0, 450, 1000}},     // a taller phone, still filled
        {960, 540, {328, 0, 304, 540}},     // landscape: bars at the sides
        {1000, 1000, {218, 0, 563, 1000}},  // square
        {300, 1000, {0, 150, 300, 700}},    // narrower than 9:21: bars above and below
        {0, 960, {0, 0, 0, 0}},             // minimised
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::GameViewport::Fit(c.Width, c.Height), c.Expected) << c.Width << " x " << c.Height;
    }
}

TEST(GameViewport, ContainsItsPixelsOnly) {
    const app::GameViewport viewport{328, 0, 304, 540};
    EXPECT_TRUE(viewport.Contains(328.0f, 0.0f));
    EXPECT_TRUE(viewport.Contains(631.5f, 539.5f));
    EXPECT_FALSE(viewport.Contains(327.9f, 10.0f));
    EXPECT_FALSE(viewport.Contains(632.0f, 10.0f));
}

}  // namespace
