/*
 * Steps a falling button through fixed-length frames and checks its path, its removal and its
 * click callback, then times two effects that close by themselves. The fixture builds a UI manager
 * from one prefab with known speeds, so positions can be computed by hand. Tests show an element,
 * advance frames, and compare the manager's open elements, the layer's children, the sound count
 * and the error log.
 */
#include "ui/windows/InvestmentButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "support/UiFixture.h"
#include "ui/UiViewPrefabs.h"
#include "ui/effects/LevelUpEffect.h"
#include "ui/effects/MoneyReceivedEffect.h"

namespace {

using support::UiFixture;
using zrv::InvestmentButton;

constexpr float DESCENT = 480.0f;
constexpr float SWAY = 2.0f;

class InvestmentButtonTest : public ::testing::Test {
  protected:
    static std::vector<zrv::UiViewPrefab> Prefabs() {
        std::vector<zrv::UiViewPrefab> prefabs;
        std::optional<engine::Template> layout = engine::UiLayoutLoader::Load("InvestmentButton");
        // ASSERT macros need a void function, so a layout that fails to load is recorded here and
        // the list stays empty; Show then has no prefab for the button.
        EXPECT_TRUE(layout);
        if (layout) {
            prefabs.push_back(
                zrv::UiViewPrefab::Of<InvestmentButton>(*layout, false, [](InvestmentButton& b) {
                    b.SetDescentSpeed(DESCENT);
                    b.SetSideWaysSpeed(SWAY);
                }));
        }
        return prefabs;
    }

    InvestmentButton* Show() {
        auto setup = std::make_shared<zrv::InvestmentButtonSetup>();
        setup->OnClick = [this] { ++Clicks; };
        return _ui.Manager->Show<InvestmentButton>(setup);
    }

    UiFixture _ui{Prefabs()};
    int Clicks = 0;
};

TEST_F(InvestmentButtonTest, FallsFromAboveTheTopEdgeSwingingAndLeavesBelowTheBottom) {
    InvestmentButton* button = Show();
    ASSERT_NE(button, nullptr);
    const float top = 1920.0f * 0.5f;
    EXPECT_EQ(button->CanvasMaxY(), top);
    EXPECT_EQ(button->Position().y, 1.2f * top);

    _ui.Frames(1);
    EXPECT_FLOAT_EQ(button->Position().y, 1.2f * top - DESCENT * UiFixture::FRAME);
    // The swing reaches 0.8 of half the 1080 width, so x stays within 432 units of the centre,
    // which is the bound checked in the loop below.
    const float expectedX = static_cast<float>(std::sin(_ui.Time() * SWAY)) * 1080.0f * 0.5f * 0.8f;
    EXPECT_FLOAT_EQ(button->Position().x, expectedX);

    // 2.4 x 960 units at 480 per second: 4.8 s, that is 38.4 frames.
    _ui.Frames(37);
    // A frame lasts 4.8 / 38.4 = 0.125 s and moves the button 60 units: after 38 frames y is 1152
    // - 2280 = -1128, still above -1152.
    EXPECT_EQ(_ui.Manager->GetWindow<InvestmentButton>(), button);
    // Removed in the first frame that takes it below -1.2 x the top edge (and deleted at its end).
    float lastY = button->Position().y;
    for (int i = 0; i < 100 && _ui.Manager->GetWindow<InvestmentButton>() != nullptr; ++i) {
        EXPECT_LE(std::abs(button->Position().x), 1080.0f * 0.4f + 1e-3f);
        lastY = button->Position().y;
        _ui.Frames(1);
    }
    EXPECT_EQ(_ui.Manager->GetWindow<InvestmentButton>(), nullptr);
    EXPECT_GE(lastY, -1.2f * top);
    EXPECT_LT(lastY - DESCENT * UiFixture::FRAME, -1.2f * top);
    EXPECT_EQ(Clicks, 0);
    EXPECT_EQ(_ui.WindowSounds(), 2);
    _ui.Frames(1);
    EXPECT_EQ(_ui.Layers[0]->ChildCount(), 0u);
    EXPECT_EQ(_ui.Log.ErrorCount(), 0u);
}

TEST_F(InvestmentButtonTest, APressCallsOnClickOnceAndRemovesTheButton) {
    InvestmentButton* button = Show();
    ASSERT_NE(button, nullptr);
    _ui.Frames(3);
    ASSERT_TRUE(UiFixture::Press(*button, InvestmentButton::BUTTON));
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(_ui.Manager->GetWindow<InvestmentButton>(), nullptr);
    // No frame has run since the first press, so the removed button still exists and can be
    // pressed again; the count must stay at one.
    UiFixture::Press(*button, InvestmentButton::BUTTON);
    _ui.Frames(1);
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(_ui.Layers[0]->ChildCount(), 0u);
    EXPECT_EQ(_ui.Log.ErrorCount(), 0u);
}

TEST(ShippedEffects, CloseThemselvesAfterThreeSeconds) {
    UiFixture ui(zrv::UiViewPrefabs::LoadShipped());
    auto* levelUp = ui.Manager->Show<zrv::LevelUpEffect>();
    auto* money = ui.Manager->Show<zrv::MoneyReceivedEffect>();
    ASSERT_TRUE(levelUp && money);
    // 23 frames of 0.125 s make 2.875 s, just short of the limit; the next one reaches 3 s.
    ui.Frames(23);
    EXPECT_EQ(ui.Manager->OpenElements().size(), 2u);
    ui.Frames(1);
    EXPECT_TRUE(ui.Manager->OpenElements().empty());
    ui.Frames(8);
    EXPECT_EQ(ui.Layers[0]->ChildCount(), 0u);
    EXPECT_EQ(ui.Log.ErrorCount(), 0u);
}

}  // namespace
