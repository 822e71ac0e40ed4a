#include "world/VehicleAI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "balance/VehiclesBalanceConfig.h"
#include "common/GameLayers.h"
#include "common/Signals.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/signals/SignalBus.h"
#include "support/AllocationCounter.h"
#include "support/PhysicsFixture.h"
#include "support/WorldTestSupport.h"
#include "world/Node.h"
#include "world/Path.h"
#include "world/VehicleSignals.h"
#include "world/VehicleSpawnData.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using zrv::VehicleAI;
using zrv::VehicleDriveTuning;

constexpr float DT = engine::Engine::FIXED_DELTA_TIME;

// Counts the collisions its object hears.
class CollisionCounter : public engine::Component {
  public:
    void OnCollisionEnter(const engine::Collision& /*collision*/) override { ++Count; }
    int Count = 0;
};

VehicleDriveTuning CityTuning() {
    VehicleDriveTuning s;
    s.MaxSpeed = 40.0f;
    s.MaxMagnitude = 30.0f;
    s.MotorizedWheels = 2;
    s.NodeReachAccuracy = 3.0f;
    return s;
}

// A real Bullet scene on the engine's frame loop: flat terrain, a path, cars driven by their AI.
class VehicleAITest : public ::testing::Test {
  protected:
    VehicleAITest() {
        engine::Random::Seed(7);
        _bus.DeclareSignal<zrv::VehicleBoostedSignal>(true);
        _bus.SubscribeNoArgs<zrv::VehicleBoostedSignal>([this] { ++_boosts; }).Release();
        _engine.Scenes().RegisterScene("Track", [](engine::Scene&) {});
        _scene = &_engine.Scenes().LoadSceneNow("Track");
        GameObject& ground = _scene->CreateObject("Ground");
        ground.SetLayer(zrv::GameLayers::TERRAIN);
        const float h = 300.0f;
        ground.AddComponent<engine::MeshCollider>(
            std::vector<Vector3>{{-h, 0.0f, -h}, {-h, 0.0f, h}, {h, 0.0f, -h}, {h, 0.0f, h}},
            std::vector<int>{0, 1, 2, 2, 1, 3});
    }

    zrv::Path& CreatePath(const std::vector<Vector3>& lap, const std::vector<Vector3>& lead = {},
                          const std::vector<float>& lapSpeedFactors = {}) {
        GameObject& object = _scene->CreateObject("Path");
        zrv::Path& path = object.AddComponent<zrv::Path>();
        auto add = [&](const Vector3& p, bool isStarting, float factor) {
            GameObject& node = _scene->CreateObject("Node", &object);
            node.GetTransform().SetPosition(p);
            auto& n = node.AddComponent<zrv::Node>();
            n.IsStartingNode = isStarting;
            n.AfterNodeMaxSpeed = factor;
        };
        for (const Vector3& p : lead) {
            add(p, true, 1.0f);
        }
        for (size_t i = 0; i < lap.size(); ++i) {
            add(lap[i], false, i < lapSpeedFactors.size() ? lapSpeedFactors[i] : 1.0f);
        }
        return path;
    }

    // A straight road along +z from the origin.
    zrv::Path& StraightPath(float targetX = 0.0f) { return CreatePath({{targetX, 0.0f, 400.0f}}); }

    VehicleAI& SpawnCar(zrv::Path* path, const Vector3& position, const VehicleDriveTuning& settings,
                        int pathNode = 0, bool isOnStartingPath = false,
                        const Quaternion& rotation = Quaternion::Identity()) {
        engine::Template body = zrv_test::PhysicsFixture::CarTemplate();
        engine::Template car{"Car", [build = body.Build, settings](GameObject& root) {
                                 build(root);
                                 auto& ai = root.AddComponent<VehicleAI>(settings);
                                 std::vector<engine::WheelCollider*> wheels;
                                 for (int i = 0; i < 4; ++i) {
                                     wheels.push_back(&zrv_test::Wheel(root, i));
                                 }
                                 auto& bounds = root.AddComponent<engine::MeshRenderer>();
                                 bounds.SetBounds({0.0f, 0.8f, 0.0f}, {2.0f, 1.6f, 4.4f});
                                 ai.SetParts(*root.GetComponent<engine::Rigidbody>(),
                                             *root.GetComponent<engine::Collider>(), std::move(wheels),
                                             bounds);
                             }};
        GameObject& object = _scene->Instantiate(car, nullptr, [&](GameObject& o) {
            o.GetTransform().SetPositionAndRotation(position, rotation);
        });
        VehicleAI& ai = *object.GetComponent<VehicleAI>();
        ai.Construct(_bus, _services, _engine.GetScheduler());
        ai.Bind(nullptr, zrv::VehicleType::Car);
        Spawn(ai, path, pathNode, isOnStartingPath);
        return ai;
    }

    void Spawn(VehicleAI& ai, zrv::Path* path, int pathNode = 0, bool isOnStartingPath = false) {
        zrv::VehicleSpawnData data;
        data.Path = path;
        data.PathNode = pathNode;
        data.IsOnStartingPath = isOnStartingPath;
        ai.OnSpawned(data);
        ai.UpdateValues();
    }

    // A car without AI standing in the way.
    GameObject& ParkCar(const Vector3& position) {
        return _scene->Instantiate(zrv_test::PhysicsFixture::CarTemplate(), nullptr,
                                   [&](GameObject& o) { o.GetTransform().SetPosition(position); });
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            _engine.Frame(DT);
        }
    }
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / DT + 0.5f)); }

    static Vector3 PositionOf(const VehicleAI& ai) { return ai.GetGameObject().GetTransform().Position(); }
    static float WheelKmh(const VehicleAI& ai, int i) {
        const engine::WheelCollider& w = *ai.GetWheel(i);
        return w.Radius() * w.Rpm() * VehicleAI::WHEEL_SPEED_CONSTANT;
    }

    engine::Engine _engine;
    engine::SignalBus _bus;
    zrv_test::FakeGameServices _services;
    engine::Scene* _scene = nullptr;
    int _boosts = 0;
};

TEST_F(VehicleAITest, CarLeavesTheStartingPathAndLapsTheLoopInOrder) {
    std::vector<Vector3> lap;
    constexpr int NODES = 8;
    constexpr float RADIUS = 30.0f;
    for (int k = 0; k < NODES; ++k) {
        const float a = static_cast<float>(k) * 2.0f * std::numbers::pi_v<float> / NODES;
        lap.push_back({RADIUS * std::sin(a), 0.0f, -RADIUS * std::cos(a)});
    }
    zrv::Path& path = CreatePath(lap, {{0.0f, 0.0f, -42.0f}, {0.0f, 0.0f, -36.0f}});
    VehicleAI& ai = SpawnCar(&path, {0.0f, 0.5f, -48.0f}, CityTuning(), 0, true);
    ASSERT_TRUE(ai.IsOnStartingPath());

    std::vector<int> lapNodes;
    int lastNode = -1;
    float topKmh = 0.0f;
    for (int frame = 0; frame < static_cast<int>(45.0f / DT); ++frame) {
        Step();
        if (!ai.IsOnStartingPath() && ai.CurrentNode() != lastNode) {
            lastNode = ai.CurrentNode();
            lapNodes.push_back(lastNode);
        }
        topKmh = std::max(topKmh, ai.Velocity() * 3.6f);
    }
    // Off the lead-in the car heads for node 0 of the loop, then every node in turn, round and round.
    ASSERT_GE(lapNodes.size(), 2u * NODES);
    EXPECT_EQ(lapNodes.front(), 0);
    for (size_t i = 1; i < lapNodes.size(); ++i) {
        EXPECT_EQ(lapNodes[i], (lapNodes[i - 1] + 1) % NODES) << "step " << i;
    }
    const Vector3 p = PositionOf(ai);
    EXPECT_NEAR(std::hypot(p.x, p.z), RADIUS, 8.0f);
    EXPECT_TRUE(ai.IsOnGround());
    // Each driven wheel is held below the cap on its own; in a bend the outer one reads faster than the
    // body and the inner one slower, so the body may run a little over the cap, never far.
    EXPECT_LT(topKmh, CityTuning().MaxSpeed * 1.2f);
}

TEST_F(VehicleAITest, DrivenWheelsHoldTheCapAndWaypointFactorsChangeIt) {
    zrv::Path& path = CreatePath({{0.0f, 0.0f, 60.0f}, {0.0f, 0.0f, 400.0f}}, {}, {0.5f, 1.0f});
    VehicleAI& ai = SpawnCar(&path, {0.0f, 0.5f, 0.0f}, CityTuning());
    EXPECT_FLOAT_EQ(ai.CurrentMaxSpeed(), 40.0f);
    StepSeconds(4.0f);
    ASSERT_EQ(ai.CurrentNode(), 0);
    float low = 1000.0f;
    float high = 0.0f;
    for (int i = 0; i < 25; ++i) {
        Step();
        low = std::min(low, WheelKmh(ai, 0));
        high = std::max(high, WheelKmh(ai, 0));
    }
    EXPECT_GT(low, 37.0f);
    EXPECT_LT(high, 42.0f);
    // Undriven wheels are never touched.
    EXPECT_EQ(ai.GetWheel(2)->MotorTorque(), 0.0f);

    // Past node 0 (factor 0.5) the cap halves and the motors are off: the car coasts.
    StepSeconds(3.0f);
    ASSERT_EQ(ai.CurrentNode(), 1);
    EXPECT_FLOAT_EQ(ai.CurrentMaxSpeed(), 20.0f);
    EXPECT_EQ(ai.GetWheelState(0), zrv::WheelState::Free);
    EXPECT_EQ(ai.GetWheel(0)->MotorTorque(), 0.0f);

    // The game's speed coefficient scales the cap when the values are refreshed.
    _services.SpeedCoefficient = 1.5f;
    ai.UpdateValues();
    EXPECT_FLOAT_EQ(ai.CurrentMaxSpeed(), 30.0f);
}

TEST_F(VehicleAITest, AWheelExactlyAtTheCapIsFreedBelowItPowered) {
    // A cap of 1 km/h times the coefficient: the test sets the cap to the exact whole km/h that the next
    // step reads off wheel 0.
    VehicleDriveTuning s = CityTuning();
    s.MaxSpeed = 1.0f;
    _services.SpeedCoefficient = 60.0f;
    VehicleAI& ai = SpawnCar(&StraightPath(), {0.0f, 0.5f, 0.0f}, s);
    StepSeconds(2.0f);
    const engine::WheelCollider& wheel = *ai.GetWheel(0);
    struct Case {
        float CapAboveWheel;
        zrv::WheelState Expected;
    };
    for (const Case c : {Case{0.0f, zrv::WheelState::Free}, Case{1.0f, zrv::WheelState::Powered},
                         Case{0.0f, zrv::WheelState::Free}}) {
        const float reading = VehicleAI::WheelSpeed(wheel.Radius(), wheel.Rpm());
        ASSERT_GT(reading, 10.0f);
        _services.SpeedCoefficient = reading + c.CapAboveWheel;
        ai.UpdateValues();
        Step();
        SCOPED_TRACE("wheel " + std::to_string(reading) + " km/h, cap " +
                     std::to_string(ai.CurrentMaxSpeed()));
        EXPECT_EQ(ai.GetWheelState(0), c.Expected);
        EXPECT_EQ(wheel.MotorTorque(), c.Expected == zrv::WheelState::Powered ? 2500.0f : 0.0f);
    }
}

TEST_F(VehicleAITest, ABodyExactlyAtMaxMagnitudeMayStillBePowered) {
    struct Case {
        float MaxMagnitude;
        zrv::WheelState Expected;
    };
    const Case cases[] = {{10.0f, zrv::WheelState::Powered}, {9.99f, zrv::WheelState::Free}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        VehicleDriveTuning s = CityTuning();
        s.MaxMagnitude = cases[i].MaxMagnitude;
        const float x = 20.0f * static_cast<float>(i);
        VehicleAI& ai = SpawnCar(&StraightPath(x), {x, 0.5f, 0.0f}, s);
        Step(5);
        ASSERT_EQ(ai.GetWheelState(0), zrv::WheelState::Powered);
        // The step reads the body's speed before it integrates: exactly 10 m/s.
        ai.GetGameObject().GetComponent<engine::Rigidbody>()->SetVelocity({0.0f, 0.0f, 10.0f});
        Step();
        EXPECT_EQ(ai.GetWheelState(0), cases[i].Expected) << "max magnitude " << cases[i].MaxMagnitude;
    }
}

TEST_F(VehicleAITest, BodyFasterThanMaxMagnitudeCutsTheMotors) {
    VehicleDriveTuning s = CityTuning();
    s.MaxMagnitude = 5.0f;
    VehicleAI& ai = SpawnCar(&StraightPath(), {0.0f, 0.5f, 0.0f}, s);
    StepSeconds(4.0f);
    EXPECT_LT(ai.Velocity(), 6.0f);
    EXPECT_GT(ai.Velocity(), 4.0f);
}

TEST(VehicleAIWheelSpeed, RoundsToWholeKmhWithHalvesToEven) {
    struct Case {
        float Kmh;
        float Expected;
    };
    const Case cases[] = {{2.5f, 2.0f}, {3.5f, 4.0f}, {-2.5f, -2.0f},
                          {2.4f, 2.0f}, {2.6f, 3.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        // radius 1 and rpm = km/h ÷ the constant, so the product is the wanted km/h (to float precision).
        const float rpm = c.Kmh / VehicleAI::WHEEL_SPEED_CONSTANT;
        const float kmh = 1.0f * rpm * VehicleAI::WHEEL_SPEED_CONSTANT;
        ASSERT_FLOAT_EQ(kmh, c.Kmh);
        if (kmh == c.Kmh) {
            EXPECT_EQ(VehicleAI::WheelSpeed(1.0f, rpm), c.Expected) << c.Kmh;
        }
    }
}

struct AvoidCase {
    const char* Name;
    Vector3 BlockerPosition;
    Vector3 BlockerSize;  // a static box on "Vehicles"; zero size: a parked car
    float TargetX;        // where the road leads, sideways
    float ExpectedSteer;  // in units of the maximum steer angle
    bool HasLeftSideWall = false;
    bool IsStill = false;  // the car stays where it is, so its road stays straight ahead
};

class VehicleAIAvoidTest : public VehicleAITest, public ::testing::WithParamInterface<AvoidCase> {};

TEST_P(VehicleAIAvoidTest, ForwardProbesSteerAwayFromABlocker) {
    const AvoidCase c = GetParam();
    GameObject* blocker = nullptr;
    if (c.BlockerSize == Vector3::Zero()) {
        blocker = &ParkCar(c.BlockerPosition);
    } else {
        blocker = &_scene->CreateObject("Wall");
        blocker->SetLayer(zrv::GameLayers::VEHICLES);
        blocker->GetTransform().SetPosition(c.BlockerPosition);
        blocker->AddComponent<engine::BoxCollider>(c.BlockerSize);
    }
    if (c.HasLeftSideWall) {
        // Beside the left sensor, on the side probe's path only.
        GameObject& wall = _scene->CreateObject("Side wall");
        wall.GetTransform().SetPosition({-2.5f, 1.0f, 2.0f});
        wall.AddComponent<engine::BoxCollider>(Vector3{1.0f, 2.0f, 1.0f});
    }
    CollisionCounter& hits = blocker->AddComponent<CollisionCounter>();
    // Spawned on its wheels, so the sensors (1 m above the car's origin) are at the parked car's height.
    VehicleDriveTuning tuning = CityTuning();
    if (c.IsStill) {
        tuning.MaxSpeed = 0.0f;
    }
    VehicleAI& ai = SpawnCar(&StraightPath(c.TargetX), {0.0f, 0.0f, 0.0f}, tuning);
    Step(8);  // 3 degrees a step: the steer angle settles within five steps
    EXPECT_NEAR(ai.GetWheel(0)->SteerAngle(), c.ExpectedSteer * 25.0f, 0.01f);
    EXPECT_EQ(ai.GetWheel(1)->SteerAngle(), ai.GetWheel(0)->SteerAngle());
    if (c.BlockerSize == Vector3::Zero()) {
        // The car gets past the parked one without touching it.
        StepSeconds(4.0f);
        EXPECT_GT(PositionOf(ai).z, c.BlockerPosition.z + 3.0f);
        EXPECT_EQ(hits.Count, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Blockers, VehicleAIAvoidTest,
    ::testing::Values(
        AvoidCase{"LeftOnly", {-1.6f, 0.0f, 9.0f}, Vector3::Zero(), 0.0f, 0.5f},
        AvoidCase{"RightOnly", {1.6f, 0.0f, 9.0f}, Vector3::Zero(), 0.0f, -0.5f},
        // Right only while the road turns hard right: keep turning right.
        AvoidCase{"RightOnlyHardRightTurn", {1.2f, 1.0f, 5.0f}, {1.0f, 2.0f, 1.0f}, 400.0f, 0.5f},
        // Both probes: half a turn the way the road goes.
        AvoidCase{"BothTowardsTheRoad", {0.0f, 1.0f, 6.0f}, {4.0f, 2.0f, 1.0f}, -20.0f, -0.5f},
        // Left forward probe and left side probe: 0.5 + 0.15.
        AvoidCase{"LeftWithSideWall", {-1.5f, 1.0f, 6.0f}, {1.4f, 2.0f, 1.0f}, 0.0f, 0.65f, true},
        // Beside the right sensor only: the forward probes pass it, the right side probe turns away.
        AvoidCase{"RightSideOnly", {2.5f, 1.0f, 2.0f}, {1.0f, 2.0f, 1.0f}, 0.0f, -0.15f, false, true}),
    [](const ::testing::TestParamInfo<AvoidCase>& info) { return info.param.Name; });

TEST_F(VehicleAITest, BothSideProbesHittingCancelOut) {
    for (const float x : {-2.5f, 2.5f}) {
        GameObject& wall = _scene->CreateObject("Wall");
        wall.GetTransform().SetPosition({x, 1.0f, 2.0f});
        wall.AddComponent<engine::BoxCollider>(Vector3{1.0f, 2.0f, 1.0f});
    }
    VehicleAI& ai = SpawnCar(&StraightPath(), {0.0f, 0.5f, 0.0f}, CityTuning());
    Step(3);
    EXPECT_NEAR(ai.GetWheel(0)->SteerAngle(), 0.0f, 0.01f);
}

TEST_F(VehicleAITest, BothForwardProbesWithTheRoadStraightAheadTurnEitherWay) {
    // Eight cars in their own lanes, each facing a wall across both probes with its road exactly ahead
    // (desired angle 0): every one heads for half a lock, the side drawn at random.
    engine::Random::Seed(3);
    std::vector<VehicleAI*> cars;
    for (int lane = 0; lane < 8; ++lane) {
        const float x = 20.0f * static_cast<float>(lane);
        GameObject& wall = _scene->CreateObject("Wall");
        wall.SetLayer(zrv::GameLayers::VEHICLES);
        wall.GetTransform().SetPosition({x, 1.0f, 6.0f});
        wall.AddComponent<engine::BoxCollider>(Vector3{4.0f, 2.0f, 1.0f});
        VehicleDriveTuning s = CityTuning();
        s.MaxSpeed = 0.0f;
        cars.push_back(&SpawnCar(&StraightPath(x), {x, 0.0f, 0.0f}, s));
    }
    Step();  // the first step sees the exact spawn pose: 3 degrees towards +12.5 or -12.5
    int right = 0;
    for (const VehicleAI* car : cars) {
        const float angle = car->GetWheel(0)->SteerAngle();
        EXPECT_NEAR(std::abs(angle), 3.0f, 1e-4f);
        right += angle > 0.0f ? 1 : 0;
    }
    EXPECT_GT(right, 0);
    EXPECT_LT(right, 8);
}

TEST_F(VehicleAITest, NoAvoidanceOnTheStartingPath) {
    ParkCar({-1.6f, 0.0f, 9.0f});
    zrv::Path& path = CreatePath({{0.0f, 0.0f, 400.0f}}, {{0.0f, 0.0f, 200.0f}});
    VehicleAI& ai = SpawnCar(&path, {0.0f, 0.5f, 0.0f}, CityTuning(), 0, true);
    Step(8);
    EXPECT_NEAR(ai.GetWheel(0)->SteerAngle(), 0.0f, 0.05f);
}

TEST_F(VehicleAITest, AvoidanceStartsOnTheStepAfterTheStartingPathEnds) {
    ParkCar({-1.6f, 0.0f, 9.0f});  // ahead on the left: half a lock to the right once avoidance is on
    zrv::Path& path = CreatePath({{0.0f, 0.0f, 400.0f}}, {{0.0f, 0.0f, 1.0f}});
    VehicleDriveTuning s = CityTuning();
    s.MaxSpeed = 0.0f;
    VehicleAI& ai = SpawnCar(&path, {0.0f, 0.0f, 0.0f}, s, 0, true);
    ASSERT_TRUE(ai.IsOnStartingPath());
    // The one starting node is within reach: the first step steers without avoidance, then joins the lap.
    Step();
    EXPECT_FALSE(ai.IsOnStartingPath());
    EXPECT_EQ(ai.CurrentNode(), 0);
    EXPECT_NEAR(ai.GetWheel(0)->SteerAngle(), 0.0f, 1e-4f);
    Step(7);
    EXPECT_NEAR(ai.GetWheel(0)->SteerAngle(), 12.5f, 0.01f);
}

TEST_F(VehicleAITest, SteerAngleIsClampedAndTurnsAtTheSteeringSpeed) {
    // Target straight to the right (s = 25) plus a left-side hit (+3.75): clamped to 25, 3 degrees a step.
    GameObject& wall = _scene->CreateObject("Wall");
    wall.GetTransform().SetPosition({-2.5f, 1.0f, 2.0f});
    wall.AddComponent<engine::BoxCollider>(Vector3{1.0f, 2.0f, 1.0f});
    zrv::Path& path = CreatePath({{400.0f, 0.0f, 0.0f}});
    VehicleAI& ai = SpawnCar(&path, {0.0f, 0.5f, 0.0f}, CityTuning());
    const float expected[] = {3.0f, 6.0f, 9.0f, 12.0f, 15.0f, 18.0f, 21.0f, 24.0f, 25.0f, 25.0f, 25.0f};
    for (const float angle : expected) {
        Step();
        EXPECT_NEAR(ai.GetWheel(0)->SteerAngle(), angle, 1e-4f);
    }
}

TEST_F(VehicleAITest, ATargetBehindTakesFullLockTowardsItsSide) {
    // Each car in its own lane, standing (cap 0), its one waypoint where the case puts it relative to it;
    // no obstacles, so the desired angle is the rule's own.
    struct Case {
        const char* Name;
        Vector3 Target;
        float ExpectedSteer;  // settled, degrees
    };
    const float aheadShare = 25.0f * 10.0f / std::sqrt(10.0f * 10.0f + 20.0f * 20.0f);
    const Case cases[] = {
        {"BehindLeft", {-5.0f, 0.0f, -20.0f}, -25.0f},
        {"BehindRight", {5.0f, 0.0f, -20.0f}, 25.0f},
        // Dead behind: the x share would be 0 and the car would drive away from its target for ever.
        {"StraightBehind", {0.0f, 0.0f, -20.0f}, 25.0f},
        {"AbeamJustBehindLeft", {-20.0f, 0.0f, -0.5f}, -25.0f},
        // Ahead: the x share of the lock, as ever.
        {"AheadRight", {10.0f, 0.0f, 20.0f}, aheadShare},
        {"AheadLeft", {-10.0f, 0.0f, 20.0f}, -aheadShare},
    };
    VehicleDriveTuning s = CityTuning();
    s.MaxSpeed = 0.0f;
    std::vector<VehicleAI*> cars;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Vector3 lane{60.0f * static_cast<float>(i), 0.0f, 0.0f};
        cars.push_back(&SpawnCar(&CreatePath({lane + cases[i].Target}), lane, s));
    }
    Step();  // the exact spawn pose: 3 degrees towards the desired side
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_NEAR(cars[i]->GetWheel(0)->SteerAngle(), std::copysign(3.0f, cases[i].ExpectedSteer), 1e-4f)
            << cases[i].Name;
    }
    Step(10);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The settled body sits a little low and pitched, which shaves the ahead cases' share a little.
        EXPECT_NEAR(cars[i]->GetWheel(0)->SteerAngle(), cases[i].ExpectedSteer, 0.3f) << cases[i].Name;
        EXPECT_EQ(cars[i]->GetWheel(1)->SteerAngle(), cars[i]->GetWheel(0)->SteerAngle()) << cases[i].Name;
    }
}

// A static box on "Default", the layer of the tracks' barriers.
GameObject& Barrier(engine::Scene& scene, const Vector3& centre, const Vector3& size) {
    GameObject& wall = scene.CreateObject("Barrier");
    wall.GetTransform().SetPosition(centre);
    wall.AddComponent<engine::BoxCollider>(size);
    return wall;
}

TEST_F(VehicleAITest, ACarNoseToABarrierWithItsWaypointBehindBacksOutAndGetsThere) {
    // Body front at z = 2, the barrier's face at 2.05: the car stands nose to it, its waypoint dead
    // behind. Steering 0 and full torque into the wall was the old end of such a car.
    Barrier(*_scene, {0.0f, 1.0f, 2.55f}, {40.0f, 2.0f, 1.0f});
    zrv::Path& path = CreatePath({{0.0f, 0.0f, -25.0f}, {0.0f, 0.0f, -300.0f}});
    VehicleAI& ai = SpawnCar(&path, {0.0f, 0.0f, 0.0f}, CityTuning());

    bool backedOut = false;
    int backOutsEnded = 0;
    float reachedAt = -1.0f;
    for (int step = 0; step < static_cast<int>(20.0f / DT) && reachedAt < 0.0f; ++step) {
        const bool wasBackingOut = ai.IsBackingOut();
        Step();
        backedOut = backedOut || ai.IsBackingOut();
        if (ai.IsBackingOut()) {
            // Reversing on the driven wheels, the undriven ones untouched.
            EXPECT_EQ(ai.GetWheelState(0), zrv::WheelState::Reversing);
            EXPECT_EQ(ai.GetWheel(0)->MotorTorque(), -2500.0f);
            EXPECT_EQ(ai.GetWheel(2)->MotorTorque(), 0.0f);
        } else if (wasBackingOut) {
            // Done: the speed-cap rule has the wheels again and powers them forward at once.
            ++backOutsEnded;
            EXPECT_EQ(ai.GetWheelState(0), zrv::WheelState::Powered);
            EXPECT_EQ(ai.GetWheel(0)->MotorTorque(), 2500.0f);
        }
        if (ai.CurrentNode() == 1) {
            reachedAt = static_cast<float>(step) * DT;
        }
    }
    EXPECT_TRUE(backedOut);
    EXPECT_GE(backOutsEnded, 1);
    ASSERT_GT(reachedAt, 0.0f) << "never reached the waypoint behind it";
    EXPECT_LT(reachedAt, 15.0f);
    // It freed itself: no return to the track, and the tries start over at the waypoint.
    EXPECT_FALSE(ai.IsInvulnerable());
    EXPECT_EQ(ai.BackOutTries(), 0);
    // And drives on by the usual rules, heading for the next node.
    StepSeconds(2.0f);
    EXPECT_FALSE(ai.IsBackingOut());
    EXPECT_LT(PositionOf(ai).z, -30.0f);
}

TEST_F(VehicleAITest, ACarBoxedInIsReturnedToTheTrackAfterItsTries) {
    // Barriers ahead and behind, parked cars on both sides: no back-out frees it.
    Barrier(*_scene, {0.0f, 1.0f, 2.55f}, {10.0f, 2.0f, 1.0f});
    Barrier(*_scene, {0.0f, 1.0f, -3.0f}, {10.0f, 2.0f, 1.0f});
    Barrier(*_scene, {-1.6f, 1.0f, 0.0f}, {1.0f, 2.0f, 4.0f});
    Barrier(*_scene, {1.6f, 1.0f, 0.0f}, {1.0f, 2.0f, 4.0f});
    zrv::Path& path = CreatePath({{50.0f, 0.0f, 0.0f}, {50.0f, 0.0f, -20.0f}, {0.0f, 0.0f, -20.0f}});
    VehicleAI& ai = SpawnCar(&path, {0.0f, 0.0f, 0.0f}, CityTuning(), 2);

    int lastTries = 0;
    float returnedAt = -1.0f;
    for (int step = 0; step < static_cast<int>(12.0f / DT) && returnedAt < 0.0f; ++step) {
        Step();
        if (ai.IsInvulnerable()) {
            returnedAt = static_cast<float>(step) * DT;
        } else {
            EXPECT_GE(ai.BackOutTries(), lastTries) << "no waypoint can be reached from the box";
            lastTries = ai.BackOutTries();
        }
    }
    EXPECT_EQ(lastTries, 3);
    // Three spells of standing, each ending in a try, and a fourth that gives up: about 6 s.
    ASSERT_GT(returnedAt, 0.0f) << "never returned";
    EXPECT_GT(returnedAt, 5.5f);
    EXPECT_LT(returnedAt, 7.0f);
    // Returned as a tap returns it: 2 m above the node before its target, facing the target, tries reset.
    const engine::Transform& t = ai.GetGameObject().GetTransform();
    EXPECT_NEAR(t.Position().x, 50.0f, 0.5f);
    EXPECT_NEAR(t.Position().z, -20.0f, 0.5f);
    EXPECT_LT(t.Forward().x, -0.99f);
    EXPECT_EQ(ai.BackOutTries(), 0);
    EXPECT_FALSE(ai.IsBackingOut());
    StepSeconds(4.0f);
    EXPECT_FALSE(ai.IsInvulnerable());
    EXPECT_LT(PositionOf(ai).x, 45.0f);  // driving on towards its target
}

TEST_F(VehicleAITest, AWaypointGonePastCountsAsPassedNearItButNotFarOff) {
    // Waypoint 0 at z = 20 on the line x = 0, waypoint 1 further up; the cars drive up +z beside it.
    struct Case {
        float Lane;
        bool IsPassed;
    };
    const Case cases[] = {{5.0f, true}, {-7.0f, true}, {12.0f, false}};
    std::vector<VehicleAI*> cars;
    for (const Case& c : cases) {
        zrv::Path& path = CreatePath({{0.0f, 0.0f, 20.0f}, {c.Lane, 0.0f, 200.0f}});
        VehicleDriveTuning s = CityTuning();
        s.Steering = 0.0f;  // straight on, wide of the waypoint
        cars.push_back(&SpawnCar(&path, {c.Lane, 0.0f, 0.0f}, s));
    }
    StepSeconds(4.0f);
    for (size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_GT(PositionOf(*cars[i]).z, 25.0f) << i;
        // Passed within reach of the line through it: on to the next; too far off, still heading back.
        EXPECT_EQ(cars[i]->CurrentNode(), cases[i].IsPassed ? 1 : 0) << "lane " << cases[i].Lane;
    }
}

TEST_F(VehicleAITest, ACarReturnedWhileOnTheLeadInGoesBackOntoTheLeadIn) {
    zrv::Path& path = CreatePath({{0.0f, 0.0f, 100.0f}, {0.0f, 0.0f, 200.0f}},
                                 {{-30.0f, 0.0f, 0.0f}, {-30.0f, 0.0f, 20.0f}, {-20.0f, 0.0f, 40.0f}});
    VehicleAI& ai = SpawnCar(&path, {-30.0f, 0.0f, 25.0f}, CityTuning(), 2, true);
    ai.ReturnToTrack(nullptr);
    // Behind the lead-in waypoint it heads for, facing it: not on the lap, where it would turn round.
    const engine::Transform& t = ai.GetGameObject().GetTransform();
    EXPECT_NEAR(t.Position().x, -30.0f, 1e-3f);
    EXPECT_NEAR(t.Position().z, 20.0f, 1e-3f);
    EXPECT_TRUE(ai.IsOnStartingPath());
    EXPECT_EQ(ai.CurrentNode(), 2);
    EXPECT_GT(engine::Vector3::Dot(t.Forward(), engine::Vector3{10.0f, 0.0f, 20.0f}.Normalized()), 0.99f);
}

TEST_F(VehicleAITest, AJoiningCarHoldsShortOfTheMergeWhileTheBoxIsBusy) {
    // The lead-in runs up +z to hold node 1 at z = 40 and joins the lap at z = 60; the merge box lies
    // beside the join, where a parked car sits.
    zrv::Path& path =
        CreatePath({{0.0f, 0.0f, 60.0f}, {0.0f, 0.0f, 400.0f}}, {{0.0f, 0.0f, 15.0f}, {0.0f, 0.0f, 40.0f}});
    path.SetMergeZone(
        zrv::Path::MergeZone{1, {8.0f, 1.0f, 50.0f}, {4.0f, 2.0f, 6.0f}, Quaternion::Identity()});
    GameObject& parked = ParkCar({8.0f, 0.0f, 50.0f});
    VehicleAI& ai = SpawnCar(&path, {0.0f, 0.0f, 0.0f}, CityTuning(), 0, true);

    bool held = false;
    for (int step = 0; step < static_cast<int>(12.0f / DT); ++step) {
        Step();
        held = held || ai.IsHolding();
    }
    ASSERT_TRUE(held);
    // Stopped and braked short of the hold node, outside its reach, still on the lead-in: waiting, not
    // stuck, so no back-out however long it stands.
    EXPECT_TRUE(ai.IsHolding());
    EXPECT_TRUE(ai.IsOnStartingPath());
    EXPECT_EQ(ai.CurrentNode(), 1);
    EXPECT_LT(ai.Velocity(), 0.1f);
    const float gap = 40.0f - PositionOf(ai).z;
    EXPECT_GT(gap, CityTuning().NodeReachAccuracy);
    EXPECT_LT(gap, 12.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_GT(ai.GetWheel(i)->BrakeTorque(), 0.0f) << i;
        EXPECT_EQ(ai.GetWheel(i)->MotorTorque(), 0.0f) << i;
    }
    EXPECT_EQ(ai.BackOutTries(), 0);
    EXPECT_FALSE(ai.IsBackingOut());

    // A new life from the pool never starts braked; from where it stands it creeps on and holds again.
    ai.OnDespawned();
    Spawn(ai, &path, 1, true);
    EXPECT_FALSE(ai.IsHolding());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ai.GetWheel(i)->BrakeTorque(), 0.0f) << i;
    }
    for (int step = 0; step < static_cast<int>(3.0f / DT) && !ai.IsHolding(); ++step) {
        Step();
    }
    EXPECT_TRUE(ai.IsHolding());
    EXPECT_EQ(ai.CurrentNode(), 1);

    // The box clears: brakes off, powered in the same step, through the hold node and onto the lap.
    parked.SetActive(false);
    Step();
    EXPECT_FALSE(ai.IsHolding());
    EXPECT_EQ(ai.GetWheel(0)->BrakeTorque(), 0.0f);
    EXPECT_EQ(ai.GetWheel(3)->BrakeTorque(), 0.0f);
    EXPECT_EQ(ai.GetWheel(0)->MotorTorque(), 2500.0f);
    StepSeconds(2.0f);
    ASSERT_FALSE(ai.IsOnStartingPath() && ai.CurrentNode() == 1) << "did not go on";
    // Committed: the box filling again does not stop it.
    parked.SetActive(true);
    StepSeconds(3.0f);
    EXPECT_FALSE(ai.IsHolding());
    EXPECT_FALSE(ai.IsOnStartingPath());
    EXPECT_GT(PositionOf(ai).z, 60.0f);
}

TEST_F(VehicleAITest, WithoutAMergeZoneAJoiningCarNeverHolds) {
    zrv::Path& path =
        CreatePath({{0.0f, 0.0f, 60.0f}, {0.0f, 0.0f, 400.0f}}, {{0.0f, 0.0f, 15.0f}, {0.0f, 0.0f, 40.0f}});
    ParkCar({8.0f, 0.0f, 50.0f});
    VehicleAI& ai = SpawnCar(&path, {0.0f, 0.0f, 0.0f}, CityTuning(), 0, true);
    for (int step = 0; step < static_cast<int>(8.0f / DT); ++step) {
        Step();
        ASSERT_FALSE(ai.IsHolding());
    }
    EXPECT_FALSE(ai.IsOnStartingPath());
}

TEST_F(VehicleAITest, BoostDoublesTorqueAndRaisesTheCapForItsTime) {
    VehicleAI& ai = SpawnCar(&StraightPath(), {0.0f, 0.5f, 0.0f}, CityTuning());
    StepSeconds(1.0f);
    const zrv::VehicleBalance* car = zrv::VehiclesBalanceConfig::Instance()->GetById("Car");
    ASSERT_NE(car, nullptr);

    int finished = 0;
    ai.Boost([&] { ++finished; });
    EXPECT_TRUE(ai.IsOnBoost());
    EXPECT_FLOAT_EQ(ai.CurrentTorque(), 5000.0f);
    EXPECT_FLOAT_EQ(ai.CurrentMaxSpeed(), 40.0f * car->BoostSpeedModifier);
    EXPECT_EQ(_boosts, 1);

    // A second boost while one runs: nothing, and its callback never comes.
    int ignored = 0;
    ai.Boost([&] { ++ignored; });
    EXPECT_EQ(_boosts, 1);

    StepSeconds(car->BoostSeconds - 0.1f);
    EXPECT_EQ(finished, 0);
    StepSeconds(0.2f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(ignored, 0);
    EXPECT_FALSE(ai.IsOnBoost());
    EXPECT_FLOAT_EQ(ai.CurrentTorque(), 2500.0f);
    EXPECT_FLOAT_EQ(ai.CurrentMaxSpeed(), 40.0f);
    EXPECT_GT(ai.Velocity() * 3.6f, 40.0f);  // the boost really drove faster than the cap
}

TEST_F(VehicleAITest, BoostSpanningAWaypointLeavesTheCapLowUntilTheNextOne) {
    zrv::Path& path = CreatePath({{0.0f, 0.0f, 25.0f}, {0.0f, 0.0f, 80.0f}, {0.0f, 0.0f, 400.0f}});
    VehicleAI& ai = SpawnCar(&path, {0.0f, 0.5f, 0.0f}, CityTuning());
    StepSeconds(1.0f);
    ASSERT_EQ(ai.CurrentNode(), 0);
    const float m = zrv::VehiclesBalanceConfig::Instance()->GetById("Car")->BoostSpeedModifier;
    ai.Boost(nullptr);
    EXPECT_FLOAT_EQ(ai.CurrentMaxSpeed(), 40.0f * m);

    auto stepWhile = [&](auto condition) {
        for (int i = 0; i < 1000 && condition(); ++i) {
            Step();
        }
    };
    stepWhile([&] { return ai.IsOnBoost() && ai.CurrentNode() == 0; });
    ASSERT_TRUE(ai.IsOnBoost()) << "node 0 was reached only after the boost";
    // The waypoint recomputed the cap without the boost factor...
    EXPECT_FLOAT_EQ(ai.CurrentMaxSpeed(), 40.0f);
    stepWhile([&] { return ai.IsOnBoost(); });
    // ...and the boost's end divides it all the same.
    ASSERT_EQ(ai.CurrentNode(), 1);
    EXPECT_FLOAT_EQ(ai.CurrentMaxSpeed(), 40.0f / m);
    stepWhile([&] { return ai.CurrentNode() == 1; });
    ASSERT_EQ(ai.CurrentNode(), 2);
    EXPECT_FLOAT_EQ(ai.CurrentMaxSpeed(), 40.0f);
}

TEST_F(VehicleAITest, BoostCutShortByDespawnLeavesTheNextLifeWithTheTemplateTorque) {
    zrv::Path& path = StraightPath();
    VehicleAI& ai = SpawnCar(&path, {0.0f, 0.5f, 0.0f}, CityTuning());
    StepSeconds(0.5f);
    int finished = 0;
    ai.Boost([&] { ++finished; });
    ai.OnDespawned();
    Spawn(ai, &path);
    EXPECT_FALSE(ai.IsOnBoost());
    EXPECT_FLOAT_EQ(ai.CurrentTorque(), 2500.0f);
    EXPECT_FLOAT_EQ(ai.CurrentMaxSpeed(), 40.0f);
    StepSeconds(4.0f);
    EXPECT_EQ(finished, 0);
    EXPECT_FLOAT_EQ(ai.CurrentTorque(), 2500.0f);
    // A fresh boost in the new life works as usual.
    ai.Boost(nullptr);
    EXPECT_FLOAT_EQ(ai.CurrentTorque(), 5000.0f);
}

TEST_F(VehicleAITest, BoostWithoutABalanceRowBoostsNothingButClosesAtOnce) {
    VehicleAI& ai = SpawnCar(&StraightPath(), {0.0f, 0.5f, 0.0f}, CityTuning());
    ai.Bind(nullptr, zrv::VehicleType::Undefined);
    engine::LogCapture log;
    int finished = 0;
    ai.Boost([&] { ++finished; });
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(ai.IsOnBoost());
    EXPECT_FLOAT_EQ(ai.CurrentTorque(), 2500.0f);
    EXPECT_EQ(_boosts, 0);
}

TEST_F(VehicleAITest, DyingThrowsTheBodyUpAndSpinsItThenTheStepIsIdle) {
    VehicleAI& ai = SpawnCar(&StraightPath(50.0f), {0.0f, 0.5f, 0.0f}, CityTuning());
    StepSeconds(1.0f);
    engine::Rigidbody& body = *ai.GetGameObject().GetComponent<engine::Rigidbody>();
    const float steer = ai.GetWheel(0)->SteerAngle();
    const float torque = ai.GetWheel(0)->MotorTorque();
    ai.Die();
    EXPECT_FALSE(ai.GetGameObject().GetComponent<engine::Collider>()->IsEnabled());
    Step();
    // 600 to 900 × mass for one 0.02 s step: 12 to 18 m/s upwards.
    EXPECT_GT(body.Velocity().y, 11.0f);
    EXPECT_LT(body.Velocity().y, 18.5f);
    EXPECT_LT(body.AngularVelocity().Magnitude(), 1.0f);
    StepSeconds(0.12f);
    EXPECT_GT(body.AngularVelocity().Magnitude(), 10.0f);
    EXPECT_EQ(ai.GetWheel(0)->SteerAngle(), steer);
    EXPECT_EQ(ai.GetWheel(0)->MotorTorque(), torque);
}

TEST_F(VehicleAITest, DyingAgainIsNoSecondThrow) {
    // A dead car fallen off the world is told to die every frame: it is thrown once, not every frame.
    VehicleAI& ai = SpawnCar(&StraightPath(), {0.0f, 0.5f, 0.0f}, CityTuning());
    StepSeconds(1.0f);
    engine::Rigidbody& body = *ai.GetGameObject().GetComponent<engine::Rigidbody>();
    ai.Die();
    Step();
    const float thrown = body.Velocity().y;
    ASSERT_GT(thrown, 11.0f);
    for (int i = 0; i < 5; ++i) {
        ai.Die();
        Step();
    }
    EXPECT_LT(body.Velocity().y, thrown - 0.5f);
    EXPECT_FALSE(ai.GetGameObject().GetComponent<engine::Collider>()->IsEnabled());
}

TEST_F(VehicleAITest, DyingOnItsRoofIsNoThrow) {
    VehicleAI& ai = SpawnCar(&StraightPath(), {0.0f, 2.5f, 0.0f}, CityTuning(), 0, false,
                             Quaternion::Euler(0.0f, 0.0f, 180.0f));
    StepSeconds(2.0f);
    engine::Rigidbody& body = *ai.GetGameObject().GetComponent<engine::Rigidbody>();
    ASSERT_LT(ai.GetGameObject().GetTransform().Up().y, -0.9f);
    ASSERT_FALSE(ai.IsOnGround());
    ai.Die();
    Step();
    EXPECT_LT(body.Velocity().y, 1.0f);
    EXPECT_FALSE(ai.GetGameObject().GetComponent<engine::Collider>()->IsEnabled());
}

TEST_F(VehicleAITest, ReturnedCarStaysInvulnerableUntilItsSpawnBoxIsClear) {
    zrv::Path& path = CreatePath({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 20.0f}, {20.0f, 0.0f, 20.0f}});
    VehicleDriveTuning s = CityTuning();
    s.MaxSpeed = 0.0f;  // stays where it is put
    VehicleAI& ai = SpawnCar(&path, {30.0f, 0.5f, 30.0f}, s, 1);
    ai.GetGameObject().SetName("Car - 7");
    GameObject& other = ParkCar({0.0f, 0.0f, 1.0f});
    StepSeconds(0.5f);

    engine::LogCapture log;
    int vulnerable = 0;
    ai.ReturnToTrack([&] { ++vulnerable; });
    EXPECT_TRUE(log.Contains("Returning Car - 7 to track"));
    // Placed 2 m above node 0, looking at node 1, stopped and with its body collider off.
    const engine::Transform& t = ai.GetGameObject().GetTransform();
    EXPECT_NEAR(t.Position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(t.Position().y, 2.0f, 1e-4f);
    EXPECT_NEAR(t.Position().z, 0.0f, 1e-4f);
    EXPECT_NEAR(t.Forward().x, 0.0f, 1e-4f);
    EXPECT_GT(t.Forward().z, 0.99f);
    EXPECT_TRUE(ai.IsInvulnerable());
    engine::Collider& collider = *ai.GetGameObject().GetComponent<engine::Collider>();
    EXPECT_FALSE(collider.IsEnabled());

    StepSeconds(4.0f);
    EXPECT_TRUE(ai.IsInvulnerable());
    EXPECT_FALSE(collider.IsEnabled());
    EXPECT_EQ(vulnerable, 0);
    // Its wheels went through the parked car to the ground.
    EXPECT_NEAR(t.Position().y, 0.0f, 0.3f);

    other.SetActive(false);
    Step(2);
    EXPECT_FALSE(ai.IsInvulnerable());
    EXPECT_TRUE(collider.IsEnabled());
    EXPECT_EQ(vulnerable, 1);
    StepSeconds(1.0f);
    EXPECT_EQ(vulnerable, 1);
}

TEST_F(VehicleAITest, ReturnWithAClearBoxEndsWithinTwoToThreeSeconds) {
    zrv::Path& path = CreatePath({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 20.0f}});
    VehicleDriveTuning s = CityTuning();
    s.MaxSpeed = 0.0f;
    VehicleAI& ai = SpawnCar(&path, {0.0f, 0.5f, 0.0f}, s, 0);
    // A second collider of its own body, which stays on, does not count as a vehicle in the way.
    GameObject& roof = _scene->CreateObject("Roof", &ai.GetGameObject());
    roof.SetLayer(zrv::GameLayers::VEHICLES);
    roof.AddComponent<engine::BoxCollider>(Vector3{1.2f, 0.4f, 2.0f}, Vector3{0.0f, 1.4f, 0.0f});
    int vulnerable = 0;
    ai.ReturnToTrack([&] { ++vulnerable; });
    // Node 0 is the target, so the car goes above the last node and faces node 0.
    EXPECT_NEAR(ai.GetGameObject().GetTransform().Position().z, 20.0f, 1e-4f);
    EXPECT_LT(ai.GetGameObject().GetTransform().Forward().z, -0.99f);
    StepSeconds(1.98f);
    EXPECT_EQ(vulnerable, 0);
    StepSeconds(1.04f);
    EXPECT_EQ(vulnerable, 1);
    EXPECT_FALSE(ai.IsInvulnerable());
}

TEST_F(VehicleAITest, DeadCarIsNotReturnedAndStaysWithoutItsCollider) {
    zrv::Path& path = CreatePath({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 20.0f}});
    VehicleAI& ai = SpawnCar(&path, {0.0f, 0.5f, 0.0f}, CityTuning(), 1);
    int vulnerable = 0;
    ai.ReturnToTrack([&] { ++vulnerable; });
    ai.Die();
    StepSeconds(4.0f);
    EXPECT_EQ(vulnerable, 0);
    EXPECT_FALSE(ai.GetGameObject().GetComponent<engine::Collider>()->IsEnabled());

    engine::LogCapture log;
    ai.ReturnToTrack([&] { ++vulnerable; });
    EXPECT_TRUE(log.Lines().empty());
    StepSeconds(4.0f);
    EXPECT_EQ(vulnerable, 0);
}

TEST_F(VehicleAITest, SuspensionKeepsTheVelocityAndResumingGivesItBack) {
    VehicleAI& ai = SpawnCar(&StraightPath(), {0.0f, 0.5f, 0.0f}, CityTuning());
    StepSeconds(2.0f);
    const Vector3 velocity = ai.GetGameObject().GetComponent<engine::Rigidbody>()->Velocity();
    const Vector3 position = PositionOf(ai);
    ASSERT_GT(velocity.z, 5.0f);
    ai.SetSuspended(true);
    EXPECT_FALSE(ai.GetGameObject().IsActiveSelf());
    StepSeconds(1.0f);
    EXPECT_EQ(PositionOf(ai), position);
    ai.SetSuspended(false);
    EXPECT_TRUE(ai.GetGameObject().IsActiveSelf());
    const Vector3 resumed = ai.GetGameObject().GetComponent<engine::Rigidbody>()->Velocity();
    EXPECT_NEAR(resumed.z, velocity.z, 1e-3f);
    StepSeconds(0.5f);
    EXPECT_GT(PositionOf(ai).z, position.z + 2.0f);
}

TEST_F(VehicleAITest, GroundProbeSeesTerrainWithinReachOnly) {
    VehicleAI& ai = SpawnCar(&StraightPath(), {0.0f, 0.5f, 0.0f}, CityTuning());
    EXPECT_FALSE(ai.IsOnGround());  // not probed before the first step
    Step();
    EXPECT_TRUE(ai.IsOnGround());  // the probe: no wheel has met the ground yet
    StepSeconds(1.0f);
    EXPECT_TRUE(ai.GetWheel(0)->IsGrounded());
    EXPECT_TRUE(ai.IsOnGround());
    // Lifted: the wheels of the step at the new height find nothing, and nor does the probe.
    ai.GetGameObject().GetTransform().SetPosition({0.0f, 6.0f, 0.0f});
    Step();
    Step();
    EXPECT_FALSE(ai.IsOnGround());
}

TEST_F(VehicleAITest, PathNodeOutsideItsListIsClampedIn) {
    struct Case {
        int PathNode;
        bool IsOnStartingPath;
        int ExpectedNode;
        bool ExpectedOnStartingPath;
    };
    const Case cases[] = {
        {1, false, 1, false}, {99, false, 2, false}, {-4, false, 0, false}, {5, true, 1, true}};
    zrv::Path& path = CreatePath({{0.0f, 0.0f, 50.0f}, {50.0f, 0.0f, 50.0f}, {50.0f, 0.0f, 0.0f}},
                                 {{0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 20.0f}});
    VehicleAI& ai = SpawnCar(&path, {0.0f, 0.5f, 0.0f}, CityTuning());
    for (const Case& c : cases) {
        Spawn(ai, &path, c.PathNode, c.IsOnStartingPath);
        EXPECT_EQ(ai.CurrentNode(), c.ExpectedNode) << c.PathNode;
        EXPECT_EQ(ai.IsOnStartingPath(), c.ExpectedOnStartingPath) << c.PathNode;
    }
    // Asked for the starting path on a track without one: the lap.
    zrv::Path& plain = CreatePath({{0.0f, 0.0f, 50.0f}});
    Spawn(ai, &plain, 0, true);
    EXPECT_FALSE(ai.IsOnStartingPath());
}

TEST_F(VehicleAITest, TwentyFiveCarsDriveWithoutHeapAllocation) {
    std::vector<Vector3> lap;
    constexpr int NODES = 16;
    constexpr float RADIUS = 60.0f;
    for (int k = 0; k < NODES; ++k) {
        const float a = static_cast<float>(k) * 2.0f * std::numbers::pi_v<float> / NODES;
        lap.push_back({RADIUS * std::sin(a), 0.0f, -RADIUS * std::cos(a)});
    }
    zrv::Path& path = CreatePath(lap);
    std::vector<VehicleAI*> cars;
    for (int i = 0; i < 25; ++i) {
        // Side by side in pairs round the ring, facing the next node: the probes see each other.
        const float a = static_cast<float>(i / 2) * 2.0f * std::numbers::pi_v<float> / 13.0f;
        const float r = RADIUS + (i % 2 == 0 ? -2.5f : 2.5f);
        const Vector3 p{r * std::sin(a), 0.0f, -r * std::cos(a)};
        const int next = (static_cast<int>(a / (2.0f * std::numbers::pi_v<float>)*NODES) + 1) % NODES;
        const Quaternion facing = Quaternion::LookRotation(lap[next] - p);
        cars.push_back(&SpawnCar(&path, p, CityTuning(), next, false, facing));
    }
    StepSeconds(3.0f);  // warm-up: every buffer has grown to its working size

    int moving = 0;
    {
        zrv_test::AllocationCounter counter;
        StepSeconds(2.0f);
        EXPECT_EQ(counter.Count(), 0u);
    }
    for (const VehicleAI* car : cars) {
        moving += car->Velocity() > 3.0f ? 1 : 0;
    }
    EXPECT_GE(moving, 20);
}

}  // namespace
