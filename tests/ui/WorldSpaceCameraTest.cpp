/*
 * Checks that world-space canvases take their render camera from the active camera, and that a
 * facing object takes its rotation from it. The fixture composes a scene with a sign and a board
 * before any camera exists; the tests then set the world's current camera, fire the change signal
 * and read back the canvases and transforms. Setting the current camera and announcing it are
 * separate steps, so a test can also check what happens without an announcement.
 */
#include <gtest/gtest.h>

#include "common/Signals.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "support/WorldSpaceFixture.h"
#include "ui/worldspace/CanvasCameraChanger.h"
#include "ui/worldspace/LookAtCamera.h"

namespace zrv_test {
namespace {

using engine::Quaternion;
using engine::Vector3;

// Rotated directions carry float rounding, so components are compared within 1e-5 and not exactly.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// A world-space canvas that faces the camera and one that is only bound to it, both in the scene from the
// start, before any camera is active.
class WorldSpaceCameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The callback fills the fixture's pointers during composition, so they are null until
        // SetUp has run.
        _world.Compose(WorldSpaceScene::FlyOffTemplate(), [this](engine::Scene& scene) {
            engine::GameObject& sign = scene.CreateObject("Sign");
            // The 30 degree yaw differs from the identity, so an untouched rotation can be told
            // from a reset one.
            sign.GetTransform().SetPositionAndRotation({5.0f, 2.0f, 0.0f}, SIGN_ROTATION);
            _signCanvas = &sign.AddComponent<engine::Canvas>();
            _signCanvas->SetRenderMode(engine::CanvasRenderMode::WorldSpace);
            _look = &sign.AddComponent<zrv::LookAtCamera>();
            _look->SetFacingCanvas(_signCanvas);
            engine::GameObject& board = scene.CreateObject("Board");
            _boardCanvas = &board.AddComponent<engine::Canvas>();
            board.AddComponent<zrv::CanvasCameraChanger>().SetCanvas(_boardCanvas);
        });
    }

    // The sign's axes are the camera's, its forward reversed.
    void ExpectFacing(const engine::Camera& camera) {
        const Quaternion r = camera.GetGameObject().GetTransform().Rotation();
        const engine::Transform& sign = _look->GetGameObject().GetTransform();
        // The expected axes use the camera's rotation alone: the sign lies parallel to the view
        // and does not aim at the camera's position.
        ExpectNear(sign.Forward(), r * Vector3::Back());
        ExpectNear(sign.Up(), r * Vector3::Up());
        // Facing may turn the sign but must not move it, so the position is compared exactly.
        EXPECT_EQ(sign.Position(), Vector3(5.0f, 2.0f, 0.0f));
    }

    static inline const Quaternion SIGN_ROTATION = Quaternion::Euler(0.0f, 30.0f, 0.0f);

    WorldSpaceScene _world;
    engine::Canvas* _signCanvas = nullptr;
    engine::Canvas* _boardCanvas = nullptr;
    zrv::LookAtCamera* _look = nullptr;
};

TEST_F(WorldSpaceCameraTest, WithoutAnActiveCameraNothingChangesAndTheFirstSwitchBindsBoth) {
    _world.Frames(3);
    EXPECT_EQ(_signCanvas->RenderCamera(), nullptr);
    EXPECT_EQ(_boardCanvas->RenderCamera(), nullptr);
    EXPECT_EQ(_look->GetGameObject().GetTransform().Rotation(), SIGN_ROTATION);

    engine::Camera& first = _world.MakeCamera({0.0f, 20.0f, -30.0f}, Quaternion::Euler(30.0f, 10.0f, 0.0f));
    // The current camera is set before the signal is fired, so a listener finds the same camera in
    // both places.
    _world.Cameras.Camera = &first;
    _world.Bus.Fire(zrv::CameraChangedSignal{&first});
    EXPECT_EQ(_signCanvas->RenderCamera(), &first);
    EXPECT_EQ(_boardCanvas->RenderCamera(), &first);
    // No frame has run since the signal, so the turn must already have happened inside Fire.
    ExpectFacing(first);

    // The facing follows the camera every frame; a switch rebinds both canvases.
    first.GetGameObject().GetTransform().SetRotation(Quaternion::Euler(60.0f, -45.0f, 5.0f));
    // No signal is fired for this rotation; the frame update has to pick it up.
    _world.Frames(1);
    ExpectFacing(first);
    engine::Camera& second = _world.MakeCamera({30.0f, 5.0f, 0.0f}, Quaternion::Euler(10.0f, -90.0f, 0.0f));
    _world.Cameras.Camera = &second;
    _world.Bus.Fire(zrv::CameraChangedSignal{&second});
    EXPECT_EQ(_signCanvas->RenderCamera(), &second);
    EXPECT_EQ(_boardCanvas->RenderCamera(), &second);
    ExpectFacing(second);
}

TEST_F(WorldSpaceCameraTest, ACanvasMadeWhileACameraIsActiveIsBoundAtOnce) {
    engine::Camera& camera = _world.MakeCamera({0.0f, 20.0f, -30.0f}, Quaternion::Euler(30.0f, 0.0f, 0.0f));
    _world.Cameras.Camera = &camera;
    engine::GameObject& late = _world.Scene->CreateObject("Late board");
    engine::Canvas& canvas = late.AddComponent<engine::Canvas>();
    // The canvas is assigned before injection, because the check straight after InjectGameObject
    // expects it to be bound already, with no signal and no frame in between.
    late.AddComponent<zrv::CanvasCameraChanger>().SetCanvas(&canvas);
    _world.Container->InjectGameObject(late);
    EXPECT_EQ(canvas.RenderCamera(), &camera);
    // A fly-off text faces the active camera from its first frame.
    zrv::FlyOffText& text = _world.Spawn({0.0f, 1.0f, 0.0f});
    _world.Frames(1);
    const Quaternion r = camera.GetGameObject().GetTransform().Rotation();
    ExpectNear(text.GetGameObject().GetTransform().Forward(), r * Vector3::Back());
    EXPECT_EQ(text.GetGameObject().GetComponent<engine::Canvas>()->RenderCamera(), &camera);
}

}  // namespace
}  // namespace zrv_test
