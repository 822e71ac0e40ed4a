/*
 * Opens the rating window with recording callbacks and checks what its stars and close button
 * report. A star press changes the fill and sends a rating; closing sends a separate notice if no
 * star was pressed. The fixture's records live for a whole test, across several windows, so a test
 * either expects the accumulated values or resets them itself.
 */
#include "ui/windows/RateUsWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "support/UiFixture.h"
#include "ui/UiViewPrefabs.h"

namespace {

using support::UiFixture;
using zrv::RateUsWindow;

class RateUsWindowTest : public ::testing::Test {
  protected:
    RateUsWindow* Show(int initialRate) {
        auto setup = std::make_shared<zrv::RateUsWindowSetup>();
        setup->InitialRate = initialRate;
        setup->OnGameRate = [this](int32_t rate) { Rates.push_back(rate); };
        setup->OnCloseWithoutRate = [this] { ++ClosesWithoutRate; };
        return _ui.Manager->Show<RateUsWindow>(setup);
    }
    static float Fill(const RateUsWindow& window) {
        // The fill is the rating divided by five: 4 stars give 0.8 and 3 give 0.6.
        return UiFixture::Widget<engine::Image>(window, RateUsWindow::STARS_FILL)->FillAmount();
    }

    UiFixture _ui{zrv::UiViewPrefabs::LoadShipped()};
    std::vector<int32_t> Rates;
    int ClosesWithoutRate = 0;
};

TEST_F(RateUsWindowTest, StarsReportTheRatingAndOnlyLowRatingsAreThankedAtOnce) {
    RateUsWindow* window = Show(4);
    ASSERT_NE(window, nullptr);
    EXPECT_FLOAT_EQ(Fill(*window), 0.8f);
    EXPECT_EQ(UiFixture::TextOf(*window, RateUsWindow::TEXT), "Rate us 1-5 stars!");

    // The star array starts at zero, so index 2 is the third star and reports 3.
    ASSERT_TRUE(UiFixture::Press(*window, RateUsWindow::STAR_BUTTONS[2]));
    EXPECT_EQ(UiFixture::TextOf(*window, RateUsWindow::TEXT),
              "Thank you for your feedback! It helps us to make our game better.");
    EXPECT_FLOAT_EQ(Fill(*window), 0.6f);
    EXPECT_EQ(Rates, (std::vector<int32_t>{3}));

    // A fresh window: a fifth star is reported without a text change, and the window stays open.
    _ui.Manager->Hide(*window);
    // Frames let the hidden window finish before the same kind is shown again.
    _ui.Frames(8);
    window = Show(4);
    ASSERT_TRUE(UiFixture::Press(*window, RateUsWindow::STAR_BUTTONS[4]));
    EXPECT_EQ(UiFixture::TextOf(*window, RateUsWindow::TEXT), "Rate us 1-5 stars!");
    EXPECT_FLOAT_EQ(Fill(*window), 1.0f);
    EXPECT_EQ(Rates, (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(_ui.Manager->GetWindow<RateUsWindow>(), window);
}

TEST_F(RateUsWindowTest, ClosingReportsAMissingRatingOnlyWhenNoStarWasPressed) {
    struct Case {
        bool PressStar;
        int ExpectedCloses;
    };
    for (const Case c : {Case{false, 1}, Case{true, 0}}) {
        SCOPED_TRACE(c.PressStar);
        ClosesWithoutRate = 0;
        // The initial rate of 2 is not an answer: closing without a press must still report a
        // missing rating.
        RateUsWindow* window = Show(2);
        ASSERT_NE(window, nullptr);
        if (c.PressStar) {
            ASSERT_TRUE(UiFixture::Press(*window, RateUsWindow::STAR_BUTTONS[0]));
        }
        ASSERT_TRUE(UiFixture::Press(*window, RateUsWindow::CLOSE_BUTTON));
        EXPECT_EQ(_ui.Manager->GetWindow<RateUsWindow>(), nullptr);
        // A press on the closing window is ignored: the answer comes once.
        UiFixture::Press(*window, RateUsWindow::CLOSE_BUTTON);
        EXPECT_EQ(ClosesWithoutRate, c.ExpectedCloses);
        _ui.Frames(8);
    }
}

}  // namespace
