/*
 * Draws one particle effect at a time into a small window and compares frames read back before,
 * during and after it plays. SetUp builds a scene with a camera and an inactive effect object;
 * Draw then clears, renders, reads back and presents one frame per call. The test keeps its first
 * frame as the reference for the later ones, so the effect has to stay inactive until that frame
 * is taken.
 */
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "app/desktop/DesktopWindow.h"
#include "app/desktop/WorldView.h"
#include "desktop/DesktopSession.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ParticleEffect.h"

namespace {

using desktop_test::DesktopSession;
using desktop_test::Frame;

constexpr int WIDTH = 270;
constexpr int HEIGHT = 480;

// One world effect 12 m in front of a camera on an empty scene: the frame is the sky alone until it plays.
class EffectsDrawTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        if (!DesktopSession::HasDisplay()) {
            GTEST_SKIP() << "no display; the test script runs these under a virtual X server";
        }
        DesktopSession::PinGlDriver();
        ASSERT_TRUE(_window.Open(WIDTH, HEIGHT));
        _camera = &_scene.CreateObject("Camera").AddComponent<engine::Camera>();
        _camera->SetViewportSize(WIDTH, HEIGHT);
        _effectObject = &_scene.CreateObject("Effect");
        _effectObject->GetTransform().SetPosition({0.0f, 0.0f, 12.0f});
        _effect = &_effectObject->AddComponent<engine::ParticleEffect>();
        _effect->SetEffectName(GetParam());
        _effect->SetPlayingOnEnable(true);
        // Inactive before Awaken, because the effect plays on enable and the reference frame must
        // hold no particles.
        _effectObject->SetActive(false);
        _scene.Awaken();
    }

    Frame Draw(float dt) {
        glViewport(0, 0, WIDTH, HEIGHT);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        _world.Draw(_scene, *_camera, 0, 0, WIDTH, HEIGHT, dt);
        // A scissor rectangle limits glClear as well as drawing, so it is turned off for the next
        // frame's clear to cover the whole window.
        glDisable(GL_SCISSOR_TEST);
        // Read takes the back buffer, whose contents are undefined after a buffer swap, so it
        // comes before Present.
        Frame frame = Frame::Read(WIDTH, HEIGHT);
        _window.Present();
        return frame;
    }

    app::DesktopWindow _window;
    engine::Scene _scene{"Effects"};
    engine::Camera* _camera = nullptr;
    engine::GameObject* _effectObject = nullptr;
    engine::ParticleEffect* _effect = nullptr;
    app::WorldView _world;
};

TEST_P(EffectsDrawTest, AWorldEffectDrawsPixelsWhileItPlaysAndNoneWhenHidden) {
    const Frame idle = Draw(1.0f / 30.0f);
    EXPECT_EQ(_world.ParticleVertexCount(), 0u);
    _effectObject->SetActive(true);
    Frame playing = Draw(1.0f / 30.0f);
    for (int i = 0; i < 6; ++i) {
        playing = Draw(1.0f / 30.0f);
    }
    EXPECT_GT(_world.ParticleVertexCount(), 0u) << GetParam();
    // A pixel counts once some channel differs by more than 12; over 40 of the 129,600 pixels must
    // do so.
    EXPECT_GT(playing.DifferentPixels(idle, 0, 0, WIDTH, HEIGHT, 12), 40) << GetParam();
    // Hidden, it stops: what it gave off dies away and the sky is back.
    _effectObject->SetActive(false);
    Frame after = Draw(1.0f / 30.0f);
    // With the frame before the loop this makes 121 steps of 1/30 s, about 4 s for the remaining
    // particles to die.
    for (int i = 0; i < 120; ++i) {
        after = Draw(1.0f / 30.0f);
    }
    EXPECT_EQ(_world.ParticleVertexCount(), 0u) << GetParam();
    EXPECT_LT(after.DifferentPixels(idle, 0, 0, WIDTH, HEIGHT, 12), 10) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(VehicleEffects, EffectsDrawTest,
                         ::testing::Values("smoke_light", "smoke_medium", "smoke_heavy", "tap_boost",
                                           "booster_boost", "collision", "explosion", "shield"));

}  // namespace
