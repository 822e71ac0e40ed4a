/*
 * Checks that a warmed-up physics world steps and answers queries without touching the heap. Each
 * case first runs its load until the buffers have grown, then creates an allocation counter, puts
 * the world under load again and expects a count of zero. The order matters: a counter created
 * before the warm-up would include that growth.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "ContactRecorder.h"
#include "common/GameLayers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "support/AllocationCounter.h"
#include "support/PhysicsFixture.h"

namespace {

namespace Layers = engine::Layers;
using engine::Vector3;
using zrv::GameLayers;

class SteadyStateAllocationTest : public zrv_test::PhysicsFixture {};

TEST_F(SteadyStateAllocationTest, TwentyFiveCarsStepAndQueryWithoutHeapAllocation) {
    CreateGround(300.0f);
    CreateTrigger({0.0f, 1.0f, 60.0f}, {200.0f, 3.0f, 1.0f});
    std::vector<engine::GameObject*> cars;
    for (int i = 0; i < 25; ++i) {
        // A 5 by 5 grid spaced 25 apart: i = 7 gives column 2 and row 1, so x = 0 and z = -25.
        engine::GameObject& car = SpawnCar({(i % 5) * 25.0f - 50.0f, 0.5f, (i / 5) * 25.0f - 50.0f});
        // The recorder reserves 16 entries per list when it is built, so its first 16 records of
        // each kind don't grow the vectors.
        car.AddComponent<zrv_test::ContactRecorder>();
        cars.push_back(&car);
    }
    Settle();
    for (size_t i = 0; i < cars.size(); ++i) {
        zrv_test::SetMotorTorque(*cars[i], 500.0f);
        zrv_test::SetSteerAngle(*cars[i], i % 2 == 0 ? 5.0f : -5.0f);
    }
    Step(50);  // warm-up: every buffer has grown to its working size

    // Fixed-size storage keeps the test's own query results off the heap.
    std::array<engine::Collider*, 50> buffer{};
    engine::RaycastHit hit;
    int found = 0;
    zrv_test::AllocationCounter counter;
    for (int step = 0; step < 100; ++step) {
        Step();
        for (engine::GameObject* car : cars) {
            const engine::Transform& t = car->GetTransform();
            found += World().Raycast(t.Position() + Vector3::Up(), t.Forward(), 5.0f,
                                     Layers::MaskOf(GameLayers::VEHICLES))
                         ? 1
                         : 0;
            found += World().Raycast(t.Position() + Vector3::Up() * 0.5f, -t.Up(), hit, 1.5f,
                                     Layers::MaskOf(GameLayers::TERRAIN))
                         ? 1
                         : 0;
            found += World().OverlapBox(t.Position(), {1.0f, 1.0f, 2.0f}, t.Rotation(), buffer,
                                        Layers::MaskOf(GameLayers::VEHICLES));
        }
        found += World().OverlapSphere(Vector3::Zero(), 10.0f, buffer, Layers::MaskOf(GameLayers::VEHICLES));
    }
    EXPECT_EQ(counter.Count(), 0u);
    // The queries did run: every car saw the ground and its own body.
    EXPECT_GE(found, 2 * 25 * 100);
}

TEST_F(SteadyStateAllocationTest, APileUpRunAgainAllocatesNothing) {
    // A column of cars driven fast into a wall and into each other: islands of touching bodies, many
    // contacts, and continuous-collision (predictive) contacts as the fast bodies arrive. The first run
    // grows the buffers; the same run again must not allocate.
    CreateGround(300.0f);
    CreateBox({0.0f, 1.5f, 60.0f}, {20.0f, 3.0f, 2.0f});
    constexpr int CARS = 12;
    std::vector<engine::GameObject*> cars;
    // Alternates sides and lines up backwards: car 0 starts at (-0.5, 0.5, 0) and car 11 at (0.5,
    // 0.5, -88). To pass the z > 40 check in a run, the last car has to cover more than 128.
    auto start = [](int i) { return Vector3{(i % 2) * 1.0f - 0.5f, 0.5f, -8.0f * static_cast<float>(i)}; };
    for (int i = 0; i < CARS; ++i) {
        cars.push_back(&SpawnCar(start(i)));
    }
    auto run = [&] {
        Settle();
        for (engine::GameObject* car : cars) {
            zrv_test::SetMotorTorque(*car, 3000.0f);
        }
        StepSeconds(8.0f);
        EXPECT_GT(cars.back()->GetTransform().Position().z, 40.0f) << "the column never reached the wall";
        // Puts every car back at its start with no torque or speed, so that the second run repeats
        // the first instead of starting from the wreck.
        for (int i = 0; i < CARS; ++i) {
            zrv_test::SetMotorTorque(*cars[i], 0.0f);
            cars[i]->GetTransform().SetPositionAndRotation(start(i), engine::Quaternion::Identity());
            auto* body = cars[i]->GetComponent<engine::Rigidbody>();
            body->SetVelocity(Vector3::Zero());
            body->SetAngularVelocity(Vector3::Zero());
        }
    };
    run();
    zrv_test::AllocationCounter counter;
    run();
    EXPECT_EQ(counter.Count(), 0u);
}

}  // namespace
