/*
 * Follows fly-off texts from spawn through flight and back to the pool, stepping frames by hand. A
 * flight lasts one second and a frame is a quarter of one, so four frames end it; most expected
 * numbers here rest on that. The tests also cover growth of the pool, labels hidden by their
 * template and the memory use of a flying text.
 */
#include "ui/worldspace/FlyOffText.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/pool/PoolHandle.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "support/AllocationCounter.h"
#include "support/WorldSpaceFixture.h"
#include "ui/worldspace/LookAtCamera.h"

namespace zrv_test {
namespace {

using engine::Vector3;

TEST(FlyOffTextTest, FliesAlongItsCurvesAndReturnsToThePoolOnTheFrameItsFlightEnds) {
    WorldSpaceScene world;
    world.Compose(WorldSpaceScene::FlyOffTemplate());
    zrv::FlyOffText& text = world.Spawn({1.0f, 2.0f, 3.0f});
    // The handle stands for this one flight and goes invalid when the copy returns, while the
    // reference stays usable because the pool keeps the object.
    const engine::PoolHandle<zrv::FlyOffText> life = world.Pool().HandleOf(text);
    const engine::CanvasGroup& group = *text.GetGameObject().GetComponent<engine::CanvasGroup>();
    EXPECT_EQ(text.GetGameObject().GetTransform().Position(), Vector3(1.0f, 2.0f, 3.0f));

    // Up 2 units times the fly curve (half the progress); opacity falls with the progress.
    struct Step {
        float Height;
        float Alpha;
    };
    // After one frame the progress is 0.25 and the fly curve gives 0.125; times 2 units that is
    // 0.25, so the height is 2 + 0.25 = 2.25 and the opacity 1 - 0.25 = 0.75.
    const Step steps[] = {{2.25f, 0.75f}, {2.5f, 0.5f}, {2.75f, 0.25f}};
    for (const Step& step : steps) {
        world.Frames(1);
        ASSERT_TRUE(life.IsValid());
        EXPECT_EQ(text.GetGameObject().GetTransform().Position(), Vector3(1.0f, step.Height, 3.0f));
        EXPECT_FLOAT_EQ(group.Alpha(), step.Alpha);
    }
    // The fourth frame brings the progress to 1, which ends the flight within that same frame.
    world.Frames(1);
    EXPECT_FALSE(life.IsValid());
    EXPECT_FALSE(text.GetGameObject().IsActiveSelf());
    EXPECT_FALSE(text.IsAnimating());
    // Its last place is the fly curve's value at 1.
    EXPECT_EQ(text.GetGameObject().GetTransform().Position(), Vector3(1.0f, 3.0f, 3.0f));
    EXPECT_EQ(world.Pool().ActiveCount(), 0u);

    // The next crossing takes the same copy and starts it afresh where it is told.
    zrv::FlyOffText& again = world.Spawn({-4.0f, 0.0f, 0.0f});
    EXPECT_EQ(&again, &text);
    // Checked before any frame runs: the progress of 1 left by the last flight is already gone.
    EXPECT_EQ(again.Progress(), 0.0f);
    world.Frames(1);
    EXPECT_EQ(again.GetGameObject().GetTransform().Position(), Vector3(-4.0f, 0.25f, 0.0f));
    EXPECT_EQ(world.Log.ErrorCount(), 0u);
}

TEST(FlyOffTextTest, TenArePreparedUnderTheirGroupAndMoreAreMadeWhenAllAreFlying) {
    WorldSpaceScene world;
    world.Compose(WorldSpaceScene::FlyOffTemplate());
    EXPECT_EQ(world.Pool().Size(), 10u);
    EXPECT_EQ(&world.Pool().Group(), world.Scene->FindObject("FlyOffTexts"));
    // One more than the ten prepared, so the last spawn has to make a new copy.
    for (int i = 0; i < 11; ++i) {
        world.Spawn({static_cast<float>(i), 0.0f, 0.0f});
    }
    EXPECT_EQ(world.Pool().Size(), 11u);
    EXPECT_EQ(world.Pool().ActiveCount(), 11u);
    // Four frames of 0.25 make the full second, and the added copy returns like the others.
    world.Frames(4);
    EXPECT_EQ(world.Pool().ActiveCount(), 0u);
}

TEST(FlyOffTextTest, ALabelLeftEmptyInTheTemplateStaysHiddenOnEveryUse) {
    struct Case {
        std::string TemplateText;
        bool IsShown;
        std::string Text;  // what the label holds after each use
    };
    // With an empty template text, the text passed to Spawn is not written to the label either.
    const Case cases[] = {{"", false, ""}, {"0", true, "1,5 K"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("template text \"" + c.TemplateText + "\"");
        WorldSpaceScene world;
        world.Compose(WorldSpaceScene::FlyOffTemplate(c.TemplateText));
        // The second use shows that a trip through the pool does not change whether the label is
        // shown.
        for (int use = 0; use < 2; ++use) {
            zrv::FlyOffText& text = world.Spawn({0.0f, 0.0f, 0.0f}, "1,5 K");
            ASSERT_NE(text.Label(), nullptr);
            EXPECT_EQ(text.Label()->IsEnabled(), c.IsShown);
            EXPECT_EQ(text.Label()->GetText(), c.Text);
            if (c.IsShown) {
                EXPECT_EQ(text.Label()->Color(), engine::Color::White());  // the template's red is replaced
            }
            world.Frames(4);
            EXPECT_EQ(world.Pool().ActiveCount(), 0u);
        }
    }
}

TEST(FlyOffTextTest, AFlyingTextFacingTheCameraAllocatesNothingPerFrame) {
    WorldSpaceScene world;
    world.Compose(WorldSpaceScene::FlyOffTemplate());
    world.Cameras.Camera =
        &world.MakeCamera({0.0f, 10.0f, -10.0f}, engine::Quaternion::Euler(45.0f, 0.0f, 0.0f));
    zrv::FlyOffText& text = world.Spawn({0.0f, 1.0f, 0.0f});
    zrv::LookAtCamera& look = *text.GetGameObject().GetComponent<zrv::LookAtCamera>();
    world.Frames(1);  // the first frame of a fresh copy starts its components
    // Starts counting only now, so that composing, spawning and the first frame stay out of the
    // count.
    const zrv_test::AllocationCounter allocations;
    // Calls the two components directly, leaving the rest of the engine's frame out. Fifty steps
    // of 0.01 add 0.5 to the 0.25 already flown, so the text is still in flight at 0.75 and each
    // step does real work.
    for (int i = 0; i < 50; ++i) {
        text.Update(0.01f);
        look.Update(0.01f);
    }
    EXPECT_EQ(allocations.Count(), 0u);
    EXPECT_TRUE(text.IsAnimating());
}

}  // namespace
}  // namespace zrv_test
