#include "engine/physics/WheelCollider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

#include "common/GameLayers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "support/PhysicsFixture.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using zrv_test::PhysicsFixture;

// km/h per (radius in m × revolutions per minute).
constexpr float WHEEL_SPEED_CONSTANT = 0.37699112f;

class WheelColliderTest : public PhysicsFixture {
  protected:
    void SetUp() override { CreateGround(); }
};

TEST_F(WheelColliderTest, ParkedCarRestsOnItsWheels) {
    engine::GameObject& car = SpawnCar({0.0f, 0.5f, 0.0f});
    StepSeconds(2.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(zrv_test::Wheel(car, i).IsGrounded()) << "wheel " << i;
        EXPECT_NEAR(zrv_test::Wheel(car, i).GroundPoint().y, 0.0f, 0.01f);
    }
    // Body box bottom well above the ground: the wheels, not the body, carry the car.
    EXPECT_GT(car.GetTransform().Position().y + 0.4f, 0.2f);
    EXPECT_NEAR(car.GetComponent<engine::Rigidbody>()->Velocity().Magnitude(), 0.0f, 0.05f);
}

// Wheel speed from the rpm (Bullet's per-step wheel rotation with its 0.99 damping undone) matches the
// body speed: without the undoing it would read 1 % low.
TEST_F(WheelColliderTest, ConstantTorqueAcceleratesAndWheelSpeedTracksBodySpeed) {
    engine::GameObject& car = SpawnCar({0.0f, 0.5f, 0.0f});
    Settle();
    zrv_test::SetMotorTorque(car, 600.0f);
    float lastSpeed = 0.0f;
    for (int second = 1; second <= 4; ++second) {
        StepSeconds(1.0f);
        const float bodyKmh = zrv_test::ForwardSpeed(car) * 3.6f;
        EXPECT_GT(bodyKmh, lastSpeed + 5.0f) << "at " << second << " s";
        lastSpeed = bodyKmh;
        for (int i = 0; i < 4; ++i) {
            const engine::WheelCollider& wheel = zrv_test::Wheel(car, i);
            const float wheelKmh = wheel.Radius() * wheel.Rpm() * WHEEL_SPEED_CONSTANT;
            EXPECT_NEAR(wheelKmh, bodyKmh, 0.005f * bodyKmh) << "wheel " << i << " at " << second << " s";
        }
    }
    // Still driving straight ahead along +z.
    EXPECT_NEAR(car.GetTransform().Position().x, 0.0f, 0.1f);
    EXPECT_GT(car.GetTransform().Position().z, 10.0f);
}

TEST_F(WheelColliderTest, ReverseTorqueGivesNegativeRpm) {
    engine::GameObject& car = SpawnCar({0.0f, 0.5f, 0.0f});
    Settle();
    zrv_test::SetMotorTorque(car, -600.0f);
    StepSeconds(2.0f);
    EXPECT_LT(zrv_test::ForwardSpeed(car), -2.0f);
    EXPECT_LT(zrv_test::Wheel(car, 0).Rpm(), 0.0f);
}

struct SteerCase {
    float Degrees;
    float ExpectedSide;  // sign of the sideways displacement and of the yaw change
};

class WheelSteerTest : public WheelColliderTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(WheelSteerTest, PositiveSteerAngleTurnsRight) {
    const SteerCase c = GetParam();
    engine::GameObject& car = SpawnCar({0.0f, 0.5f, 0.0f});
    Settle();
    zrv_test::SetMotorTorque(car, 600.0f);
    zrv_test::SetSteerAngle(car, c.Degrees);
    StepSeconds(3.0f);
    const Vector3 p = car.GetTransform().Position();
    const Vector3 forward = car.GetTransform().Forward();
    EXPECT_GT(p.x * c.ExpectedSide, 1.0f);
    EXPECT_GT(forward.x * c.ExpectedSide, 0.2f);
    EXPECT_GT(p.z, 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Signs, WheelSteerTest,
                         ::testing::Values(SteerCase{15.0f, 1.0f}, SteerCase{-15.0f, -1.0f}));

TEST_F(WheelColliderTest, CarTurnedByItsTransformDrivesAlongItsOwnForward) {
    engine::GameObject& car = SpawnCar({0.0f, 0.5f, 0.0f}, Quaternion::Euler(0.0f, 90.0f, 0.0f));
    Settle();
    zrv_test::SetMotorTorque(car, 600.0f);
    StepSeconds(2.0f);
    const Vector3 p = car.GetTransform().Position();
    EXPECT_GT(p.x, 3.0f);
    EXPECT_NEAR(p.z, 0.0f, 0.2f);
}

TEST_F(WheelColliderTest, WheelsStandOnlyOnTheLayersOfTheGroundMask) {
    // A flat slab (top at 0.1 m) under each car's front wheels; its rear wheels stay on the terrain.
    struct Case {
        const char* What;
        int SlabLayer;
        std::optional<uint32_t> Mask;
        float FrontGroundY;
    };
    const Case cases[] = {
        {"the game's mask: through a car", zrv::GameLayers::VEHICLES, zrv::GameLayers::WHEEL_GROUND_MASK,
         0.0f},
        {"the default: on a car", zrv::GameLayers::VEHICLES, std::nullopt, 0.1f},
        {"the default: through Ignore Raycast", engine::Layers::IGNORE_RAYCAST, std::nullopt, 0.0f},
    };
    std::vector<engine::GameObject*> cars;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const float x = 10.0f * static_cast<float>(i);
        CreateBox({x, 0.05f, 1.3f}, {3.0f, 0.1f, 0.6f}, 0.0f, cases[i].SlabLayer, "Slab");
        zrv_test::CarSetup setup;
        setup.WheelGroundMask = cases[i].Mask;
        cars.push_back(&SpawnCar({x, 0.5f, 0.0f}, Quaternion::Identity(), setup));
    }
    StepSeconds(2.0f);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].What);
        EXPECT_NEAR(zrv_test::Wheel(*cars[i], 0).GroundPoint().y, cases[i].FrontGroundY, 0.01f);
        EXPECT_NEAR(zrv_test::Wheel(*cars[i], 2).GroundPoint().y, 0.0f, 0.01f);
    }
}

TEST_F(WheelColliderTest, GroundMaskChosenAfterSpawnDecidesWhatWheelsStandOn) {
    // Wheels on a "Default" slab over the terrain: they stand on it, until the mask leaves it out.
    CreateBox({0.0f, 0.25f, 0.0f}, {6.0f, 0.5f, 8.0f}, 0.0f, engine::Layers::DEFAULT, "Slab");
    engine::GameObject& car = SpawnCar({0.0f, 1.0f, 0.0f});
    StepSeconds(1.0f);
    EXPECT_NEAR(zrv_test::Wheel(car, 0).GroundPoint().y, 0.5f, 0.01f);
    car.GetComponent<engine::Rigidbody>()->SetWheelGroundMask(zrv::GameLayers::TERRAIN_MASK);
    // The body collider is off too, so nothing stops the car sinking through the slab to the terrain.
    car.GetComponent<engine::Collider>()->SetEnabled(false);
    StepSeconds(2.0f);
    EXPECT_NEAR(zrv_test::Wheel(car, 0).GroundPoint().y, 0.0f, 0.01f);
    EXPECT_TRUE(zrv_test::Wheel(car, 0).IsGrounded());
}

}  // namespace

namespace {

// The wheels meet the ground under them whether it is one object, a few or more than the wheels keep in
// view (then their rays walk the world): a car rests at the same height on each, side by side in one world.
class WheelGroundTest : public PhysicsFixture {};

TEST_F(WheelGroundTest, ACarRestsAtOneHeightOnOneTileAFewOrMany) {
    constexpr float SPAN = 8.0f;
    std::vector<engine::GameObject*> cars;
    for (const int tilesPerSide : {1, 2, 16}) {
        const float x = 50.0f * static_cast<float>(cars.size());
        const float tile = SPAN / static_cast<float>(tilesPerSide);
        for (int i = 0; i < tilesPerSide; ++i) {
            for (int j = 0; j < tilesPerSide; ++j) {
                CreateBox({x - SPAN * 0.5f + tile * (static_cast<float>(i) + 0.5f), -0.5f,
                           -SPAN * 0.5f + tile * (static_cast<float>(j) + 0.5f)},
                          {tile, 1.0f, tile}, 0.0f, zrv::GameLayers::TERRAIN);
            }
        }
        cars.push_back(&SpawnCar({x + 0.3f, 0.5f, 0.2f}));
    }
    StepSeconds(2.0f);
    const float resting = cars[0]->GetTransform().Position().y;
    EXPECT_GT(resting, -0.2f) << "fell through";
    for (size_t i = 1; i < cars.size(); ++i) {
        EXPECT_NEAR(cars[i]->GetTransform().Position().y, resting, 0.01f) << i;
    }
}

}  // namespace

namespace {

// The wheels keep in view what stands near them between steps; what changes in the world reaches them at
// once all the same.
class WheelGroundChangeTest : public PhysicsFixture {
  protected:
    // Ground of modest tiles: a thin box sliding over the default ground's 50 m tiles sinks into them.
    void SetUp() override { CreateGround(20.0f); }
};

TEST_F(WheelGroundChangeTest, ASlabPutUnderAParkedCarAndTakenAwayIsMetAndLeft) {
    engine::GameObject& car = SpawnCar({0.0f, 0.5f, 0.0f});
    StepSeconds(1.0f);
    ASSERT_NEAR(zrv_test::Wheel(car, 0).GroundPoint().y, 0.0f, 0.01f);
    engine::GameObject& slab =
        CreateBox({0.0f, 0.05f, 1.3f}, {3.0f, 0.1f, 0.6f}, 0.0f, engine::Layers::DEFAULT, "Slab");
    StepSeconds(0.5f);
    EXPECT_NEAR(zrv_test::Wheel(car, 0).GroundPoint().y, 0.1f, 0.01f) << "put under";
    slab.GetTransform().SetPosition({10.0f, 0.05f, 1.3f});
    StepSeconds(0.5f);
    EXPECT_NEAR(zrv_test::Wheel(car, 0).GroundPoint().y, 0.0f, 0.01f) << "taken away";
}

TEST_F(WheelGroundChangeTest, APlankSlidingInFromAfarIsMet) {
    // A loose plank on a ground layer moves by itself, without any change to the world's layout.
    engine::GameObject& plank =
        CreateBox({9.0f, 0.15f, 1.3f}, {4.0f, 0.3f, 1.0f}, 20.0f, engine::Layers::DEFAULT, "Plank");
    engine::GameObject& car = SpawnCar({0.0f, 0.5f, 0.0f});
    StepSeconds(1.0f);
    plank.GetComponent<engine::Rigidbody>()->SetVelocity({-12.0f, 0.0f, 0.0f});
    float highest = 0.0f;
    for (int i = 0; i < 75; ++i) {
        StepSeconds(DT);
        highest = std::max(highest, zrv_test::Wheel(car, 1).GroundPoint().y);
    }
    EXPECT_GT(highest, 0.2f) << "the plank's top is at 0.3 m";
}

}  // namespace
