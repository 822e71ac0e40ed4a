/*
 * Times the physics world directly, without the engine's frame loop: a full step for 1, 25 or 100
 * cars, and two single queries among 25 cars. The FlatTrack constructor awakens the scene, lays
 * the ground, places the cars on a square grid and runs 200 steps (4 simulated seconds) before a
 * benchmark starts its loop. The step benchmark keeps advancing the same cars, while the query
 * benchmarks leave them where the warm-up ended.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "common/GameLayers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

// The bare physics floor: one fixed step of N four-wheel cars circling on a flat triangle-mesh track,
// with only a torque cut-off above a cruising speed (no game logic).
namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float DT = 0.02f;
constexpr float CAR_SPACING = 40.0f;
constexpr float CRUISE_SPEED = 15.0f;  // m/s
constexpr float TORQUE = 1500.0f;      // N·m on each front wheel

// Non-owning pointers into the scene, which has to outlive them; FlatTrack keeps both together.
struct Car {
    GameObject* Object = nullptr;
    engine::Rigidbody* Body = nullptr;
    std::array<engine::WheelCollider*, 4> Wheels{};
};

class FlatTrack {
  public:
    explicit FlatTrack(int cars) : _scene("bench") {
        _scene.Awaken();
        // The smallest square grid that holds the cars: 25 give 5 columns, 100 give 10. The ground
        // then reaches columns * 40 m each way from the origin, so with 25 cars it ends at 200 m
        // and the last car starts at 160 m.
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(cars))));
        AddGround(columns * CAR_SPACING);
        for (int i = 0; i < cars; ++i) {
            AddCar({(i % columns) * CAR_SPACING, 0.5f, (i / columns) * CAR_SPACING});
        }
        // Settle on the suspension and get up to speed.
        for (int i = 0; i < 200; ++i) {
            Step();
        }
    }

    void Step() {
        for (Car& car : _cars) {
            // Chosen anew before each step from the current speed: 1500 below 15 m/s, otherwise 0,
            // so a car coasts until it drops under the limit again.
            const float torque = car.Body->Velocity().Magnitude() < CRUISE_SPEED ? TORQUE : 0.0f;
            car.Wheels[0]->SetMotorTorque(torque);
            car.Wheels[1]->SetMotorTorque(torque);
        }
        World().OnFixedStep(DT);
    }

    engine::PhysicsWorld& World() { return engine::PhysicsWorld::Of(_scene); }

  private:
    void AddGround(float size) {
        const float half = size;  // reaches well past the outermost circles
        GameObject& ground = _scene.CreateObject("Ground");
        ground.SetLayer(zrv::GameLayers::TERRAIN);
        ground.AddComponent<engine::MeshCollider>(
            std::vector<Vector3>{
                {-half, 0.0f, -half}, {half, 0.0f, -half}, {-half, 0.0f, half}, {half, 0.0f, half}},
            std::vector<int>{0, 2, 1, 1, 2, 3});
    }

    void AddCar(const Vector3& position) {
        Car car;
        car.Object = &_scene.CreateObject("Car");
        car.Object->SetLayer(zrv::GameLayers::VEHICLES);
        car.Object->GetTransform().SetPosition(position);
        car.Body = &car.Object->AddComponent<engine::Rigidbody>(1200.0f);
        car.Body->SetCenterOfMass({0.0f, 0.7f, 0.0f});
        car.Body->SetWheelGroundMask(zrv::GameLayers::WHEEL_GROUND_MASK);
        car.Object->AddComponent<engine::BoxCollider>(Vector3{1.8f, 0.8f, 4.0f}, Vector3{0.0f, 0.8f, 0.0f});
        for (int i = 0; i < 4; ++i) {
            GameObject& w = _scene.CreateObject("Wheel", car.Object);
            // Wheels 0 and 1 are the front pair (z = 1.3), even indices sit at negative x: i = 2
            // gives (-0.8, 0.6, -1.3). Step and the steering below rely on this order.
            w.GetTransform().SetLocalPosition({i % 2 == 0 ? -0.8f : 0.8f, 0.6f, i < 2 ? 1.3f : -1.3f});
            car.Wheels[static_cast<size_t>(i)] = &w.AddComponent<engine::WheelCollider>();
        }
        // Set once and never changed, which is what keeps the cars circling.
        car.Wheels[0]->SetSteerAngle(10.0f);
        car.Wheels[1]->SetSteerAngle(10.0f);
        _cars.push_back(car);
    }

    engine::Scene _scene;
    std::vector<Car> _cars;
};

void BM_PhysicsStep(benchmark::State& state) {
    FlatTrack track(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        track.Step();
    }
    state.counters["cars"] = static_cast<double>(state.range(0));
    // Iterations / 50 is the simulated time; the rate divides it by CPU time and the inversion
    // flips that into CPU seconds per simulated second. A step of 100 us gives 50 * 100 us =
    // 0.005.
    state.counters["cpu_per_simulated_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / (1.0 / DT),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStep)->Arg(1)->Arg(25)->Arg(100)->Unit(benchmark::kMicrosecond);

// One AI-style probe: a 5 m ray on the vehicles layer among 25 cars.
void BM_VehicleProbeRay(benchmark::State& state) {
    // The track is not stepped inside the loop, so each iteration casts the same ray against the
    // same car positions.
    FlatTrack track(25);
    const uint32_t vehicles = engine::Layers::MaskOf(zrv::GameLayers::VEHICLES);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            track.World().Raycast({0.0f, 1.0f, 0.0f}, Vector3::Forward(), 5.0f, vehicles));
    }
}
BENCHMARK(BM_VehicleProbeRay);

// The spawn-zone check: a 10 m sphere on the vehicles layer among 25 cars, into a 50-entry buffer.
void BM_SpawnZoneOverlap(benchmark::State& state) {
    FlatTrack track(25);
    // Declared outside the loop and reused, so setting up the buffer is not part of the timing.
    std::array<engine::Collider*, 50> buffer{};
    const uint32_t vehicles = engine::Layers::MaskOf(zrv::GameLayers::VEHICLES);
    for (auto _ : state) {
        benchmark::DoNotOptimize(track.World().OverlapSphere({0.0f, 0.5f, 0.0f}, 10.0f, buffer, vehicles));
    }
}
BENCHMARK(BM_SpawnZoneOverlap);

}  // namespace
