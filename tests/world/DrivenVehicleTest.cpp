/*
 * Runs a pooled Car with the real VehicleAI round a ring of nodes and checks its laps, its boost,
 * its death and reuse, and its return when stuck. The constructor loads a scene whose callback
 * binds the services, pool and factory, builds ground and path, and sets the fixture's pointers.
 * Tests then spawn through the factory, step the engine in 0.02 s frames and read the car, its AI
 * and the signal recorders.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "common/GameLayers.h"
#include "common/Signals.h"
#include "engine/core/Engine.h"
#include "engine/di/Container.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/signals/SignalBus.h"
#include "support/WorldTestSupport.h"
#include "world/Car.h"
#include "world/Node.h"
#include "world/Path.h"
#include "world/VehicleAI.h"
#include "world/VehicleSignals.h"
#include "world/VehicleTemplateBuilder.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// The shipped Car template with VehicleAI as its driving logic, spawned from its pool onto a ring of
// waypoints: the vehicle and its AI together, as the game puts them.
class DrivenVehicleTest : public ::testing::Test {
  protected:
    // Twelve nodes at 40 m stand 30 degrees apart, about 20.7 m in a straight line, so one lap is
    // roughly 248 m.
    static constexpr int NODES = 12;
    static constexpr float RADIUS = 40.0f;

    DrivenVehicleTest() {
        engine::Random::Seed(11);
        _engine.Scenes().RegisterScene("Ring", [this](engine::Scene& scene) {
            _scene = &scene;
            engine::Container& container = engine::Container::CreateFor(scene);
            auto bus = std::make_shared<engine::SignalBus>();
            // The local shared_ptr ends with this callback, while the container and _bus go on
            // using the bus: the scene has to hold it.
            scene.Keep(bus);
            _bus = bus.get();
            container.BindInstance<engine::SignalBus>(*bus);
            container.BindInstance(_engine.GetScheduler());
            bus->DeclareSignal<zrv::VehicleDestroyedSignal>();
            bus->DeclareSignal<zrv::BoosterStateChangedSignal>();
            bus->DeclareSignal<zrv::VehicleBoostedSignal>(true);
            bus->DeclareSignal<zrv::VehicleRescuedSignal>(true);
            container.BindInstance<zrv::IVehicleGameServices>(_services);
            engine::BindPool<zrv::Car::CarPool>(
                container, {zrv::VehicleTemplateBuilder::Build(
                                zrv_test::ShippedDescription(zrv::VehicleType::Car), &zrv::VehicleAI::AddTo),
                            2, "Cars"});
            container.BindSingle<zrv::Car::Factory>();

            GameObject& ground = scene.CreateObject("Ground");
            ground.SetLayer(zrv::GameLayers::TERRAIN);
            // A flat square of 400 m at height 0, well beyond the 40 m ring. Its two triangles
            // share the edge between corners 1 and 2 and are wound the same way.
            const float h = 200.0f;
            ground.AddComponent<engine::MeshCollider>(
                std::vector<Vector3>{{-h, 0.0f, -h}, {-h, 0.0f, h}, {h, 0.0f, -h}, {h, 0.0f, h}},
                std::vector<int>{0, 1, 2, 2, 1, 3});
            GameObject& pathObject = scene.CreateObject("Path");
            _path = &pathObject.AddComponent<zrv::Path>();
            for (int k = 0; k < NODES; ++k) {
                // Node 0 lies at (0, 0, -40) and node 3 at (40, 0, 0), so rising indices lead from
                // -z towards +x.
                const float a = static_cast<float>(k) * 2.0f * std::numbers::pi_v<float> / NODES;
                GameObject& node = scene.CreateObject("Node", &pathObject);
                node.GetTransform().SetPosition({RADIUS * std::sin(a), 0.0f, -RADIUS * std::cos(a)});
                node.AddComponent<zrv::Node>();
            }
            container.InjectScene();
            container.Initialize();
            _factory = &container.Resolve<zrv::Car::Factory>();
        });
        _engine.Scenes().LoadSceneNow("Ring");
        // Loading the scene has just set _bus, which the recorders need, so listening cannot start
        // any earlier.
        _boosted.Listen(*_bus);
        _destroyed.Listen(*_bus);
        _rescued.Listen(*_bus);
    }

    // Places the car 0.2 m above node 0, turned 90 degrees to face +x, which is the ring's
    // direction there. The default target is therefore the next node ahead.
    zrv::Car& Spawn(int pathNode = 1) {
        zrv::VehicleSpawnData data;
        data.Path = _path;
        data.PathNode = pathNode;
        data.Position = {0.0f, 0.2f, -RADIUS};
        data.Rotation = engine::Quaternion::Euler(0.0f, 90.0f, 0.0f);
        return _factory->Create(data);
    }

    void Seconds(float seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so a quotient just under 255 for 5.1 s
        // still gives 255 frames.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
            _engine.Frame(0.02f);
        }
    }

    static zrv::VehicleAI& AI(zrv::Vehicle& vehicle) {
        return *vehicle.GetGameObject().GetComponent<zrv::VehicleAI>();
    }
    static const std::string& Material(const zrv::Vehicle& v) {
        return v.GetParts().BodyMeshFilter->GetGameObject().GetComponent<engine::MeshRenderer>()->Material();
    }
    void Wall(const Vector3& centre, const Vector3& size) {
        GameObject& wall = _scene->CreateObject("Barrier");
        wall.GetTransform().SetPosition(centre);
        wall.AddComponent<engine::BoxCollider>(size);
    }

    engine::Engine _engine;
    zrv_test::FakeGameServices _services;
    engine::SignalBus* _bus = nullptr;
    engine::Scene* _scene = nullptr;
    zrv::Path* _path = nullptr;
    zrv::Car::Factory* _factory = nullptr;
    // The recorders are declared after _engine, so they are destroyed before it and drop their
    // subscriptions first.
    zrv_test::SignalRecorder<zrv::VehicleBoostedSignal> _boosted;
    zrv_test::SignalRecorder<zrv::VehicleDestroyedSignal> _destroyed;
    zrv_test::SignalRecorder<zrv::VehicleRescuedSignal> _rescued;
};

TEST_F(DrivenVehicleTest, ShippedCarLapsTheRingAtItsCap) {
    zrv::Car& car = Spawn();
    zrv::VehicleAI& ai = AI(car);
    ASSERT_EQ(&car.AI(), static_cast<zrv::IVehicleAI*>(&ai));
    // The template's tuning, the game's coefficient and the shipped drive values meet in the cap.
    EXPECT_FLOAT_EQ(ai.CurrentMaxSpeed(), 60.0f);

    int passed = 0;
    int last = ai.CurrentNode();
    // 1500 frames are 30 s, so a lap of about 248 m needs a mean speed of a little over 8 m/s.
    for (int i = 0; i < 1500; ++i) {
        Seconds(0.02f);
        if (ai.CurrentNode() != last) {
            // The node is read after each frame and may only move on by one, with 11 wrapping to
            // 0; a skipped or reversed node fails here.
            EXPECT_EQ(ai.CurrentNode(), (last + 1) % NODES);
            last = ai.CurrentNode();
            ++passed;
        }
    }
    EXPECT_GE(passed, NODES);  // at least one whole lap in 30 s
    EXPECT_TRUE(ai.IsOnGround());
    EXPECT_TRUE(car.IsAlive());
}

TEST_F(DrivenVehicleTest, TapBoostsThroughTheAIAndDeathThrowsTheCar) {
    zrv::Car& car = Spawn();
    zrv::VehicleAI& ai = AI(car);
    Seconds(4.0f);
    // A tap sends a standing car back to the track instead of boosting it, so the car must be
    // moving first.
    ASSERT_GT(ai.Velocity(), 3.0f);
    car.OnTap();
    EXPECT_TRUE(ai.IsOnBoost());
    ASSERT_EQ(_boosted.Fired.size(), 1u);
    EXPECT_EQ(_boosted.Fired[0].Vehicle, &car);

    car.TakeDamage(1000.0f);
    EXPECT_FALSE(car.IsAlive());
    // One frame is enough for the throw to show as upward speed. With the 255 frames below, the
    // destroyed signal has 5.12 s to arrive, exactly once.
    Seconds(0.02f);
    EXPECT_GT(car.GetGameObject().GetComponent<engine::Rigidbody>()->Velocity().y, 10.0f);
    Seconds(5.1f);
    ASSERT_EQ(_destroyed.Fired.size(), 1u);

    // The next life from the pool starts clean, and at rest: the death spin of the last life is gone.
    zrv::Car& next = Spawn();
    EXPECT_FALSE(AI(next).IsOnBoost());
    EXPECT_FLOAT_EQ(AI(next).CurrentTorque(), 2500.0f);
    EXPECT_TRUE(next.IsAlive());
    const engine::Rigidbody& body = *next.GetGameObject().GetComponent<engine::Rigidbody>();
    // No frame has run since the spawn, so both velocities can be compared with exact zero. The
    // checks after 2 s use limits instead, because by then the car is driving.
    EXPECT_EQ(body.AngularVelocity(), Vector3::Zero());
    EXPECT_EQ(body.Velocity(), Vector3::Zero());
    Seconds(2.0f);
    EXPECT_TRUE(AI(next).IsOnGround());
    EXPECT_LT(body.Velocity().Magnitude(), 20.0f);
    EXPECT_LT(body.AngularVelocity().Magnitude(), 3.0f);
}

TEST_F(DrivenVehicleTest, ACarThatCannotFreeItselfReturnsLikeATapButIsNoRescue) {
    // Caged where it spawns (facing +x at node 0): barriers at its nose and tail and on both sides.
    Wall({2.6f, 1.0f, -RADIUS}, {1.0f, 2.0f, 6.0f});
    Wall({-2.9f, 1.0f, -RADIUS}, {1.0f, 2.0f, 6.0f});
    // The side walls are 1 m thick and centred 1.6 m away, so their inner faces are 1.1 m from the
    // car's centre line.
    Wall({0.0f, 1.0f, -RADIUS - 1.6f}, {4.0f, 2.0f, 1.0f});
    Wall({0.0f, 1.0f, -RADIUS + 1.6f}, {4.0f, 2.0f, 1.0f});
    // With node 3 as its target, the car is expected back at node 2, the one before. That is 40 m
    // from the cage, so a car still stuck cannot pass the distance check.
    zrv::Car& car = Spawn(3);
    zrv::VehicleAI& ai = AI(car);
    // A copy, because Material returns a reference to the renderer's own string and the look
    // changes during the test.
    const std::string normal = Material(car);

    float returnedAt = -1.0f;
    for (int i = 0; i < 600 && returnedAt < 0.0f; ++i) {
        Seconds(0.02f);
        if (ai.IsInvulnerable()) {
            // This is the time before the frame just run. Being invulnerable in the very first
            // frame gives 0 and fails the check below, as does the initial -1 when 12 s pass
            // without a return.
            returnedAt = static_cast<float>(i) * 0.02f;
        }
    }
    ASSERT_GT(returnedAt, 0.0f) << "never returned";
    EXPECT_LT(returnedAt, 8.0f);
    // The tap's return: above node 2 with the invulnerable look, back to normal once vulnerable...
    const Vector3 node2 = _path->GetNodes()[2]->Position();
    EXPECT_LT(Vector3::Distance(car.GetGameObject().GetTransform().Position(), node2), 2.5f);
    EXPECT_EQ(Material(car), car.GetParts().InvulnerableMaterial);
    Seconds(3.5f);
    EXPECT_FALSE(ai.IsInvulnerable());
    EXPECT_EQ(Material(car), normal);
    EXPECT_TRUE(car.IsAlive());
    // ...but the player rescued nothing: no rescue for the statistics or the tutorial.
    EXPECT_TRUE(_rescued.Fired.empty());
}

}  // namespace
