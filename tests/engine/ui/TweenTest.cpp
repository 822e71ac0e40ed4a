/*
 * Checks fades of a CanvasGroup: how its alpha moves over time, when the completion is called and
 * what ends a fade early. The fixture loads a small scene with one group and connects a Tween to
 * the engine's scheduler, so a fade moves on only when Frames runs the engine. Each fade returns a
 * subscription, which may be disposed while the fade runs, after it has ended, or after its group
 * is destroyed.
 */
#include "engine/ui/Tween.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace {

class TweenTest : public ::testing::Test {
  protected:
    engine::Engine _engine;
    engine::Scene* _scene = nullptr;
    engine::CanvasGroup* _group = nullptr;
    // Must stay below _engine: members are built in order and destroyed in reverse, so the
    // scheduler exists before the tween and is still there when the tween goes.
    engine::Tween _tween{_engine.GetScheduler()};
    int _completions = 0;

    void SetUp() override {
        _engine.Scenes().RegisterScene("Test", [](engine::Scene& scene) {
            scene.CreateObject("Window").AddComponent<engine::CanvasGroup>();
        });
        _scene = &_engine.Scenes().LoadSceneNow("Test");
        // The scene owns the group. The pointer is valid only until a test destroys the group's
        // object.
        _group = _scene->FindComponent<engine::CanvasGroup>();
    }
    void Frames(int count, float dt = 0.02f) {
        for (int i = 0; i < count; ++i) {
            _engine.Frame(dt);
        }
    }
};

TEST_F(TweenTest, FadeReachesItsTargetAfterItsDurationAndCompletesOnce) {
    _group->SetAlpha(0.0f);
    auto fade = _tween.Fade(*_group, 1.0f, 0.5f, [&] { ++_completions; });
    // 24 frames of 0.02 s make 0.48 s, just short of the 0.5 s the fade takes. The next frame ends
    // it.
    Frames(24);
    EXPECT_LT(_group->Alpha(), 1.0f);
    EXPECT_EQ(_completions, 0);
    Frames(1);
    // Compared exactly: the fade must end on the target itself, not on a value that rounding left
    // close to it.
    EXPECT_EQ(_group->Alpha(), 1.0f);
    EXPECT_EQ(_completions, 1);
    EXPECT_FALSE(_group->IsFading());
    Frames(10);
    EXPECT_EQ(_completions, 1);
}

TEST_F(TweenTest, DefaultEasingIsOutQuad) {
    _group->SetAlpha(1.0f);
    auto fade = _tween.Fade(*_group, 0.0f, 1.0f);
    Frames(25);  // half way
    EXPECT_NEAR(_group->Alpha(), 1.0f - engine::Evaluate(engine::Ease::OutQuad, 0.5f), 1e-4f);
    // OutQuad at 0.5 is 1 - (1 - 0.5)^2 = 0.75, so three quarters of the way from 1 to 0 are done
    // and 0.25 is left.
    EXPECT_NEAR(_group->Alpha(), 0.25f, 1e-4f);
}

TEST_F(TweenTest, NewFadeOfTheSameGroupReplacesTheRunningOne) {
    int firstCompletions = 0;
    _group->SetAlpha(0.0f);
    auto first = _tween.Fade(*_group, 1.0f, 0.5f, [&] { ++firstCompletions; });
    Frames(5);
    // Takes over after 0.1 s of the first fade, whose completion must then never be called. 30
    // frames are 0.6 s, enough for either fade to have ended.
    auto second = _tween.Fade(*_group, 0.0f, 0.1f, [&] { ++_completions; });
    Frames(30);
    EXPECT_EQ(firstCompletions, 0);
    EXPECT_EQ(_completions, 1);
    EXPECT_EQ(_group->Alpha(), 0.0f);
    first.Dispose();  // stale: must not stop anything
}

TEST_F(TweenTest, DisposingStopsTheFadeWhereItIs) {
    _group->SetAlpha(0.0f);
    auto fade = _tween.Fade(*_group, 1.0f, 0.5f, [&] { ++_completions; });
    Frames(5);
    fade.Dispose();
    // Read after the disposal, so the check is that the alpha stays put from then on.
    const float stoppedAt = _group->Alpha();
    Frames(30);
    EXPECT_EQ(_group->Alpha(), stoppedAt);
    EXPECT_EQ(_completions, 0);
}

TEST_F(TweenTest, CompletionMayDestroyTheFadedObject) {
    _group->SetAlpha(1.0f);
    auto fade = _tween.Fade(*_group, 0.0f, 0.5f, [&] {
        ++_completions;
        // The completion destroys the very group that is being faded, so the tween must not touch
        // the group after calling it.
        _scene->Destroy(_group->GetGameObject());
    });
    Frames(30);
    EXPECT_EQ(_completions, 1);
    EXPECT_EQ(_scene->FindObject("Window"), nullptr);
    fade.Dispose();
}

TEST_F(TweenTest, DestroyingTheGroupMidFadeStopsIt) {
    _group->SetAlpha(0.0f);
    auto fade = _tween.Fade(*_group, 1.0f, 0.5f, [&] { ++_completions; });
    Frames(3);
    // From here on _group points to a destroyed object, so the test looks only at the counter.
    _scene->Destroy(_group->GetGameObject());
    Frames(30);
    EXPECT_EQ(_completions, 0);
    fade.Dispose();
}

TEST_F(TweenTest, PausedApplicationHoldsTheFade) {
    _group->SetAlpha(0.0f);
    auto fade = _tween.Fade(*_group, 1.0f, 0.5f, [&] { ++_completions; });
    Frames(5);
    const float before = _group->Alpha();
    _engine.SetApplicationPaused(true);
    // 50 frames are 1 s, twice the fade's duration, and none of it may count.
    Frames(50);
    EXPECT_EQ(_group->Alpha(), before);
    _engine.SetApplicationPaused(false);
    // The 5 frames before the pause and these 20 make the 25 that 0.5 s needs, so no time was lost
    // or added.
    Frames(20);
    EXPECT_EQ(_completions, 1);
}

TEST_F(TweenTest, ZeroDurationCompletesAtTheNextTick) {
    _group->SetAlpha(0.3f);
    auto fade = _tween.Fade(*_group, 1.0f, 0.0f, [&] { ++_completions; });
    // Even with no duration the completion is not called inside Fade itself, so the caller has its
    // subscription before the callback runs.
    EXPECT_EQ(_completions, 0);
    Frames(1);
    EXPECT_EQ(_group->Alpha(), 1.0f);
    EXPECT_EQ(_completions, 1);
}

}  // namespace
