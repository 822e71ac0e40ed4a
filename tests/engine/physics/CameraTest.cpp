/*
 * Checks the camera's mapping between screen pixels and world rays, in both directions, and that
 * bad settings are ignored. The fixture builds a camera on a 1080 by 1920 portrait screen with a
 * 60 degree field of view, which the expected numbers rely on. Screen points have y growing
 * upwards, and the depth that WorldToScreenPoint returns in z is negative behind the camera. One
 * test sends the screen ray on into the physics world.
 */
#include "engine/scene/Camera.h"

#include <gtest/gtest.h>

#include "common/GameLayers.h"
#include "engine/physics/RaycastHit.h"
#include "support/PhysicsFixture.h"

namespace {

using engine::Camera;
using engine::Quaternion;
using engine::Vector3;

class CameraTest : public zrv_test::PhysicsFixture {
  protected:
    Camera& MakeCamera(const Vector3& position, const Quaternion& rotation) {
        engine::GameObject& o = GetScene().CreateObject("Camera");
        o.GetTransform().SetPositionAndRotation(position, rotation);
        Camera& camera = o.AddComponent<Camera>();
        camera.SetViewportSize(1080, 1920);
        camera.SetFieldOfView(60.0f);
        return camera;
    }
};

TEST_F(CameraTest, CentreRayGoesAlongForwardFromTheNearPlane) {
    // A yaw of 90 degrees turns forward from +z to +x, so the ray starts on the near plane at x =
    // 1 + near while z stays 3.
    Camera& camera = MakeCamera({1.0f, 2.0f, 3.0f}, Quaternion::Euler(0.0f, 90.0f, 0.0f));
    const engine::Ray ray = camera.ScreenPointToRay({540.0f, 960.0f, 0.0f});
    EXPECT_NEAR(ray.Direction.x, 1.0f, 1e-5f);
    EXPECT_NEAR(ray.Origin.x, 1.0f + camera.NearClipPlane(), 1e-5f);
    EXPECT_NEAR(ray.Origin.z, 3.0f, 1e-5f);
}

TEST_F(CameraTest, TopRightCornerIsHalfTheFieldOfViewUpAndRight) {
    Camera& camera = MakeCamera(Vector3::Zero(), Quaternion::Identity());
    // The 60 degrees span the height of the screen, so the middle of the top edge lies 30 degrees
    // up.
    const engine::Ray top = camera.ScreenPointToRay({540.0f, 1920.0f, 0.0f});
    EXPECT_NEAR(std::atan2(top.Direction.y, top.Direction.z) * Quaternion::RAD_TO_DEG, 30.0f, 1e-3f);
    const engine::Ray right = camera.ScreenPointToRay({1080.0f, 960.0f, 0.0f});
    EXPECT_GT(right.Direction.x, 0.0f);
    // The width follows from the aspect ratio: tan(30) * 1080 / 1920 is about 0.577 * 0.5625 =
    // 0.325.
    EXPECT_NEAR(right.Direction.x / right.Direction.z,
                std::tan(30.0f * Quaternion::DEG_TO_RAD) * 1080.0f / 1920.0f, 1e-4f);
}

class CameraRoundTripTest : public CameraTest, public ::testing::WithParamInterface<Vector3> {};

TEST_P(CameraRoundTripTest, WorldToScreenInvertsTheScreenRay) {
    Camera& camera = MakeCamera({0.0f, 20.0f, -15.0f}, Quaternion::Euler(45.0f, 20.0f, 0.0f));
    const Vector3 screen = GetParam();
    const engine::Ray ray = camera.ScreenPointToRay(screen);
    // The distance along the ray is free to choose: points on one ray share a pixel.
    const Vector3 world = ray.GetPoint(25.0f);
    const Vector3 back = camera.WorldToScreenPoint(world);
    EXPECT_NEAR(back.x, screen.x, 0.01f);
    EXPECT_NEAR(back.y, screen.y, 0.01f);
    EXPECT_GT(back.z, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Points, CameraRoundTripTest,
                         ::testing::Values(Vector3{540.0f, 960.0f, 0.0f}, Vector3{0.0f, 0.0f, 0.0f},
                                           Vector3{1080.0f, 1920.0f, 0.0f}, Vector3{100.0f, 1500.0f, 0.0f}));

TEST_F(CameraTest, PointBehindTheCameraHasNegativeDepth) {
    Camera& camera = MakeCamera(Vector3::Zero(), Quaternion::Identity());
    EXPECT_LT(camera.WorldToScreenPoint({0.0f, 0.0f, -5.0f}).z, 0.0f);
}

TEST_F(CameraTest, TapRayThroughTheScreenLandsOnTheGroundBelow) {
    CreateGround();
    // Looking straight down from 30 m: the screen centre is the point below the camera.
    Camera& camera = MakeCamera({4.0f, 30.0f, 7.0f}, Quaternion::Euler(90.0f, 0.0f, 0.0f));
    engine::RaycastHit hit;
    const engine::Ray ray = camera.ScreenPointToRay({540.0f, 960.0f, 0.0f});
    ASSERT_TRUE(World().Raycast(ray, hit, 1000.0f, engine::Layers::MaskOf(zrv::GameLayers::TERRAIN)));
    EXPECT_NEAR(hit.Point.x, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.Point.z, 7.0f, 1e-3f);
    // Screen up is world +z for this camera.
    ASSERT_TRUE(World().Raycast(camera.ScreenPointToRay({540.0f, 1500.0f, 0.0f}), hit, 1000.0f));
    EXPECT_GT(hit.Point.z, 7.0f);
}

TEST_F(CameraTest, BadSettingsAreRefusedAndTheOldOnesKept) {
    Camera& camera = MakeCamera(Vector3::Zero(), Quaternion::Identity());
    // A zero angle, a zero width and a near plane beyond the far one.
    camera.SetFieldOfView(0.0f);
    camera.SetViewportSize(0, 100);
    camera.SetClipPlanes(5.0f, 1.0f);
    EXPECT_EQ(camera.FieldOfView(), 60.0f);
    EXPECT_EQ(camera.PixelWidth(), 1080);
    // MakeCamera sets no clip planes, so 0.3 is the camera's own starting value.
    EXPECT_EQ(camera.NearClipPlane(), 0.3f);
}

}  // namespace
