/*
 * Pins down the conventions of transforms and quaternions: which way a positive yaw turns, how
 * points map between world and local space through rotation and a parent's scale, how a look
 * rotation settles its up axis, and the range of yaw angles read back.
 */
#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

// The transform operations the driving logic relies on, in the physics frame (x right, y up, z forward).
namespace {

using engine::Quaternion;
using engine::Vector3;

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class TransformHelpersTest : public ::testing::Test {
  protected:
    engine::Scene _scene{"transforms"};
};

TEST_F(TransformHelpersTest, PositiveYawTurnsForwardTowardsRight) {
    engine::GameObject& o = _scene.CreateObject("Car");
    o.GetTransform().SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    ExpectNear(o.GetTransform().Forward(), Vector3::Right());
    ExpectNear(o.GetTransform().Right(), Vector3::Back());
    ExpectNear(o.GetTransform().Up(), Vector3::Up());
}

TEST_F(TransformHelpersTest, InverseTransformPointUndoesPositionRotationAndScale) {
    engine::GameObject& parent = _scene.CreateObject("Parent");
    parent.GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
    engine::GameObject& o = _scene.CreateObject("Car", &parent);
    o.GetTransform().SetPositionAndRotation({10.0f, 0.0f, 5.0f}, Quaternion::Euler(0.0f, 90.0f, 0.0f));
    // The scale differs by axis, so it has to be undone after the rotation, axis by axis, for the
    // point to map back exactly.
    o.GetTransform().SetLocalScale({1.0f, 1.0f, 0.5f});
    // 4 m ahead of the car in world space: local z = 4 / (2 × 0.5).
    const Vector3 local = o.GetTransform().InverseTransformPoint({14.0f, 0.0f, 5.0f});
    ExpectNear(local, {0.0f, 0.0f, 4.0f});
    ExpectNear(o.GetTransform().TransformPoint(local), {14.0f, 0.0f, 5.0f});
    // A target to the right of the car has a positive local x.
    EXPECT_GT(o.GetTransform().InverseTransformPoint({10.0f, 0.0f, 1.0f}).x, 0.0f);
}

TEST_F(TransformHelpersTest, LookRotationKeepsWorldUpAsUp) {
    // The direction climbs, so it isn't perpendicular to the up hint; the resulting up tilts to
    // fit while right stays level.
    const Quaternion q = Quaternion::LookRotation({1.0f, 0.5f, 1.0f}, Vector3::Up());
    ExpectNear(q * Vector3::Forward(), Vector3{1.0f, 0.5f, 1.0f}.Normalized());
    EXPECT_NEAR((q * Vector3::Right()).y, 0.0f, 1e-5f);
    // An upside-down result would also have a level right axis; this rules it out.
    EXPECT_GT((q * Vector3::Up()).y, 0.0f);
}

// Input and expected yaw may differ by whole turns: -90 + 360 = 270 and 450 - 360 = 90.
struct YawCase {
    float Degrees;
    float ExpectedYaw;
};

class EulerYawTest : public ::testing::TestWithParam<YawCase> {};

TEST_P(EulerYawTest, YawReadsBackInZeroTo360) {
    const Vector3 e = Quaternion::Euler(0.0f, GetParam().Degrees, 0.0f).EulerAngles();
    EXPECT_NEAR(e.y, GetParam().ExpectedYaw, 1e-2f);
    // The tolerance above would accept a value slightly below 0 for a yaw of 0, so the range is
    // checked on its own.
    EXPECT_GE(e.y, 0.0f);
    EXPECT_LT(e.y, 360.0f);
}

INSTANTIATE_TEST_SUITE_P(Angles, EulerYawTest,
                         ::testing::Values(YawCase{0.0f, 0.0f}, YawCase{45.0f, 45.0f},
                                           YawCase{-90.0f, 270.0f}, YawCase{180.0f, 180.0f},
                                           YawCase{359.0f, 359.0f}, YawCase{450.0f, 90.0f}));

}  // namespace
