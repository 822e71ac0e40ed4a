#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "support/PhysicsFixture.h"

namespace {

using engine::Quaternion;
using engine::Rigidbody;
using engine::Vector3;
using zrv_test::PhysicsFixture;

class RigidbodyTest : public PhysicsFixture {
  protected:
    // A car as the game builds one: a 1200 kg body with its centre of mass 0.6 m up, and its box of `size`
    // on a child object, 0.8 m up.
    engine::BoxCollider& MakeCar(const Vector3& at, const Quaternion& turn, const Vector3& size) {
        engine::GameObject& root = GetScene().CreateObject("Car");
        root.GetTransform().SetPositionAndRotation(at, turn);
        root.AddComponent<Rigidbody>(1200.0f).SetCenterOfMass({0.0f, 0.6f, 0.0f});
        return GetScene()
            .CreateObject("Body", &root)
            .AddComponent<engine::BoxCollider>(size, Vector3{0.0f, 0.8f, 0.0f});
    }
};

TEST_F(RigidbodyTest, FallsWithGravityOnY) {
    engine::GameObject& box = CreateBox({0.0f, 100.0f, 0.0f}, Vector3::One(), 1.0f);
    StepSeconds(1.0f);
    const Rigidbody& body = *box.GetComponent<Rigidbody>();
    EXPECT_NEAR(body.Velocity().y, -9.81f, 0.01f);
    EXPECT_NEAR(body.Velocity().x, 0.0f, 1e-4f);
    // Free fall for 1 s covers 0.5 * 9.81 = 4.905, ending near 95.095; the wider tolerance leaves
    // room for the error of moving in discrete steps.
    EXPECT_NEAR(box.GetTransform().Position().y, 100.0f - 0.5f * 9.81f, 0.15f);
}

TEST_F(RigidbodyTest, ForceActsDuringTheNextStepOnly) {
    World().SetGravity(Vector3::Zero());
    engine::GameObject& box = CreateBox({0.0f, 0.0f, 0.0f}, Vector3::One(), 2.0f);
    Rigidbody& body = *box.GetComponent<Rigidbody>();
    body.AddForce({100.0f, 0.0f, 0.0f});
    Step();
    EXPECT_NEAR(body.Velocity().x, 100.0f / 2.0f * DT, 1e-4f);
    Step(5);
    // Still an acceleration of 100 / 2 = 50 over one DT. A force that stayed on would have given
    // six times this speed by now.
    EXPECT_NEAR(body.Velocity().x, 100.0f / 2.0f * DT, 1e-4f);
}

TEST_F(RigidbodyTest, TorqueSpinsAndAngularVelocityCanBeCleared) {
    World().SetGravity(Vector3::Zero());
    engine::GameObject& box = CreateBox({0.0f, 0.0f, 0.0f}, Vector3::One(), 1.0f);
    Rigidbody& body = *box.GetComponent<Rigidbody>();
    body.AddTorque({0.0f, 10.0f, 0.0f});
    Step();
    EXPECT_GT(body.AngularVelocity().y, 0.1f);
    body.SetAngularVelocity(Vector3::Zero());
    body.SetVelocity(Vector3::Zero());
    const Quaternion before = box.GetTransform().Rotation();
    Step(10);
    EXPECT_NEAR(box.GetTransform().Rotation().y, before.y, 1e-5f);
}

// The object's origin rests where its collider says, wherever the centre of mass is.
class CenterOfMassTest : public RigidbodyTest, public ::testing::WithParamInterface<Vector3> {};

TEST_P(CenterOfMassTest, BoxRestsOnGroundAtItsColliderHeight) {
    CreateGround();
    engine::GameObject& box = GetScene().CreateObject("Box");
    box.GetTransform().SetPosition({0.0f, 2.0f, 0.0f});
    auto& body = box.AddComponent<Rigidbody>(10.0f);
    body.SetCenterOfMass(GetParam());
    // The unit box is centred 0.5 above the origin, so its bottom face is level with the origin
    // and the object rests at y = 0. Each tested centre of mass lies over the box's footprint, so
    // the box doesn't tip.
    box.AddComponent<engine::BoxCollider>(Vector3{1.0f, 1.0f, 1.0f}, Vector3{0.0f, 0.5f, 0.0f});
    StepSeconds(3.0f);
    EXPECT_NEAR(box.GetTransform().Position().y, 0.0f, 0.03f);
    // Adding the local offset unrotated is right only because the box has stayed upright.
    const Vector3 expected = box.GetTransform().Position() + GetParam();
    EXPECT_NEAR(Vector3::Distance(body.WorldCenterOfMass(), expected), 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Offsets, CenterOfMassTest,
                         ::testing::Values(Vector3{0.0f, 0.0f, 0.0f}, Vector3{0.0f, 0.5f, 0.0f},
                                           Vector3{0.2f, 0.7f, -0.3f}));

TEST_F(RigidbodyTest, DeactivatedObjectLeavesTheWorldAndComesBackWhereItWas) {
    engine::GameObject& box = CreateBox({0.0f, 10.0f, 0.0f}, Vector3::One(), 1.0f);
    Step(10);
    const Vector3 where = box.GetTransform().Position();
    const Vector3 velocity = box.GetComponent<Rigidbody>()->Velocity();
    box.SetActive(false);
    EXPECT_FALSE(World().Raycast({0.0f, 20.0f, 0.0f}, Vector3::Down(), 30.0f));
    Step(50);
    EXPECT_EQ(box.GetTransform().Position(), where);
    box.SetActive(true);
    EXPECT_TRUE(World().Raycast({0.0f, 20.0f, 0.0f}, Vector3::Down(), 30.0f));
    // Compared before stepping, since gravity would change the velocity in the next step.
    EXPECT_EQ(box.GetComponent<Rigidbody>()->Velocity(), velocity);
    Step();
    EXPECT_LT(box.GetTransform().Position().y, where.y);
}

TEST_F(RigidbodyTest, WritingTheTransformTeleportsTheBody) {
    engine::GameObject& box = CreateBox({0.0f, 10.0f, 0.0f}, Vector3::One(), 1.0f);
    Step(5);
    box.GetTransform().SetPosition({50.0f, 10.0f, 0.0f});
    box.GetComponent<Rigidbody>()->SetVelocity(Vector3::Zero());
    Step();
    EXPECT_NEAR(box.GetTransform().Position().x, 50.0f, 1e-4f);
    // There is no ground here, so a ray can hit only the box: the new column must have it and the
    // old one must be empty.
    EXPECT_TRUE(World().Raycast({50.0f, 20.0f, 0.0f}, Vector3::Down(), 30.0f));
    EXPECT_FALSE(World().Raycast({0.0f, 20.0f, 0.0f}, Vector3::Down(), 30.0f));
}

TEST_F(RigidbodyTest, MovingTheParentMovesAStaticCollider) {
    engine::GameObject& track = GetScene().CreateObject("Track");
    engine::GameObject& wall = GetScene().CreateObject("Wall", &track);
    // The wall has no Rigidbody and its own transform is never written; it moves only through its
    // parent.
    wall.AddComponent<engine::BoxCollider>(Vector3{1.0f, 1.0f, 1.0f});
    Step();
    EXPECT_TRUE(World().Raycast({0.0f, 5.0f, 0.0f}, Vector3::Down(), 10.0f));
    track.GetTransform().SetPosition({20.0f, 0.0f, 0.0f});
    Step();
    EXPECT_FALSE(World().Raycast({0.0f, 5.0f, 0.0f}, Vector3::Down(), 10.0f));
    EXPECT_TRUE(World().Raycast({20.0f, 5.0f, 0.0f}, Vector3::Down(), 10.0f));
}

// A car's box on a child of its body keeps exactly the same shape whichever way the body faced when the
// shape was built (a collider switched back on mid-drive rebuilds it): the same rays then find it at the
// same distances, to the last bit, as a car built facing straight ahead.
TEST_F(RigidbodyTest, ABoxBuiltOnATurnedBodyIsTheBoxOfAStraightOne) {
    World().SetGravity(Vector3::Zero());
    auto makeCar = [&](const Vector3& at) -> engine::BoxCollider& {
        return MakeCar(at, Quaternion::Identity(), {1.8f, 0.8f, 4.0f});
    };
    auto distances = [&](const Vector3& at) {
        std::vector<float> found;
        for (const Vector3& from : {Vector3{0.3f, 5.0f, 1.1f}, Vector3{-0.7f, 5.0f, -1.9f}}) {
            engine::RaycastHit hit;
            EXPECT_TRUE(World().Raycast(at + from, Vector3::Down(), hit, 10.0f));
            found.push_back(hit.Distance);
        }
        engine::RaycastHit hit;
        EXPECT_TRUE(World().Raycast(at + Vector3{4.0f, 0.9f, 0.4f}, Vector3::Left(), hit, 10.0f));
        found.push_back(hit.Distance);
        return found;
    };
    const Vector3 at{5.0f, 0.0f, -3.0f};
    engine::BoxCollider& first = makeCar(at);
    Step();
    const std::vector<float> straight = distances(at);
    first.GetGameObject().Parent()->SetActive(false);
    for (const float heading : {37.0f, 90.0f, 211.0f, 333.3f}) {
        engine::BoxCollider& box = makeCar(at);
        engine::GameObject& car = *box.GetGameObject().Parent();
        car.GetTransform().SetRotation(Quaternion::Euler(3.0f, heading, -2.0f));
        Step();
        box.SetEnabled(false);
        box.SetEnabled(true);
        Step();
        car.GetTransform().SetPositionAndRotation(at, Quaternion::Identity());
        Step();
        EXPECT_EQ(distances(at), straight) << heading;
        car.SetActive(false);
    }
}

// A car-sized body driven into a sheet of ground, flat, on its side and nose first, from driving speed up
// to many times its size a step: it never comes out under the sheet, the slow ones held by the contacts
// and the fast ones by the continuous sweeps.
TEST_F(RigidbodyTest, AFastBodyDoesNotPassThroughASheetOfGround) {
    CreateGround(200.0f);
    int case_ = 0;
    for (const Vector3 tilt :
         {Vector3{0.0f, 0.0f, 0.0f}, Vector3{0.0f, 30.0f, 90.0f}, Vector3{80.0f, 0.0f, 0.0f}}) {
        for (const float speed : {8.0f, 19.0f, 45.0f, 150.0f}) {
            const Vector3 at{-150.0f + 25.0f * static_cast<float>(case_++), 4.0f, 0.0f};
            engine::GameObject& root =
                *MakeCar(at, Quaternion::Euler(tilt.x, tilt.y, tilt.z), {1.8f, 0.55f, 4.0f})
                     .GetGameObject()
                     .Parent();
            Rigidbody& body = *root.GetComponent<Rigidbody>();
            Step();
            body.SetVelocity({0.0f, -speed, 0.0f});
            // The box's centre: through the sheet is where it would come out.
            auto centre = [&] { return root.GetTransform().TransformPoint({0.0f, 0.8f, 0.0f}).y; };
            float lowest = centre();
            for (int i = 0; i < 100; ++i) {
                Step();
                lowest = std::min(lowest, centre());
            }
            EXPECT_GT(lowest, 0.0f) << "tilt " << tilt.x << " " << tilt.z << ", " << speed << " m/s";
            EXPECT_GT(centre(), 0.2f) << "tilt " << tilt.x << " " << tilt.z << ", " << speed << " m/s";
        }
    }
}

// The same against a sheet standing up (a wall with no thickness), the car thrown at it nose first, side
// first and corner first, up to four times the fastest car: a car running along its length is not swept
// below half its length a step, and still never comes out beyond the sheet. (Far faster still, a sweep
// stops the centre at the sheet with the box's far corner metres past it, and the contact may then push the
// box out on either side.)
TEST_F(RigidbodyTest, AFastBodyDoesNotPassThroughAStandingSheet) {
    World().SetGravity(Vector3::Zero());
    constexpr float WALL_X = 10.0f;
    engine::GameObject& wall = GetScene().CreateObject("Wall");
    wall.AddComponent<engine::MeshCollider>(std::vector<Vector3>{{WALL_X, -50.0f, -300.0f},
                                                                 {WALL_X, 50.0f, -300.0f},
                                                                 {WALL_X, 50.0f, 300.0f},
                                                                 {WALL_X, -50.0f, 300.0f}},
                                            std::vector<int>{0, 1, 2, 0, 2, 3});
    int case_ = 0;
    for (const float heading : {90.0f, 0.0f, 45.0f, 80.0f}) {
        for (const float speed : {19.0f, 45.0f, 90.0f}) {
            const Vector3 at{0.0f, 0.0f, -250.0f + 20.0f * static_cast<float>(case_++)};
            engine::GameObject& root =
                *MakeCar(at, Quaternion::Euler(0.0f, heading, 0.0f), {1.8f, 0.55f, 4.8f})
                     .GetGameObject()
                     .Parent();
            Rigidbody& body = *root.GetComponent<Rigidbody>();
            Step();
            body.SetVelocity({speed, 0.0f, 0.0f});
            auto centre = [&] { return root.GetTransform().TransformPoint({0.0f, 0.8f, 0.0f}).x; };
            float farthest = centre();
            for (int i = 0; i < 60; ++i) {
                Step();
                farthest = std::max(farthest, centre());
            }
            EXPECT_LT(farthest, WALL_X) << "heading " << heading << ", " << speed << " m/s";
        }
    }
}

TEST_F(RigidbodyTest, NonPositiveMassIsRejectedWithAnError) {
    engine::GameObject& box = GetScene().CreateObject("Box");
    auto& body = box.AddComponent<Rigidbody>(0.0f);
    // Neither the constructor nor the setter may leave a mass of zero or less; which positive
    // value takes its place is left open.
    EXPECT_GT(body.Mass(), 0.0f);
    body.SetMass(-5.0f);
    EXPECT_GT(body.Mass(), 0.0f);
    body.SetMass(3.0f);
    EXPECT_EQ(body.Mass(), 3.0f);
}

}  // namespace
