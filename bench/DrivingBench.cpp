/*
 * Measures what one engine frame costs with 1, 25 or 100 AI cars following a closed path. Building
 * a track sets up the ground, then the waypoints, then the cars, because each car's heading and
 * first target come from the waypoints. The constructor also runs the warm-up, so the benchmark
 * loop just repeats Frame on cars already under way. Nothing is reset between iterations: each
 * frame continues from the state the last one left.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "common/GameLayers.h"
#include "engine/core/Engine.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/signals/SignalBus.h"
#include "world/IVehicleGameServices.h"
#include "world/Node.h"
#include "world/Path.h"
#include "world/VehicleAI.h"
#include "world/VehicleSpawnData.h"

// One frame of N cars driven by their AI round a ring of waypoints (steering with the four probes, the
// speed cap, the waypoint and ground checks, then the physics step): the driving cost on top of the bare
// physics floor of PhysicsBench.
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Waypoints lie 360 / 24 = 15 degrees apart whatever the radius, so a larger ring has longer legs:
// about 10.4 m at radius 40, about 50 m at radius 191.
constexpr int NODES = 24;
constexpr float CAR_GAP = 12.0f;  // m of ring per car

// The game's side at its neutral values: no speed upgrade, no booster.
class Services final : public zrv::IVehicleGameServices {
  public:
    void UpdateUpgradeValues() override {}
    float GetActualDurabilityValue() const override { return 0.0f; }
    float ActualVehicleSpeedCoefficient() const override { return 1.0f; }
    int32_t ActualCarsLevel() const override { return 0; }
    float BoosterRemainingSeconds(zrv::BoosterType /*type*/) const override { return 0.0f; }
    void PlaySpeedBoostSound() override {}
};

class DrivingTrack {
  public:
    explicit DrivingTrack(int cars) {
        _engine.Scenes().RegisterScene("Bench", [](engine::Scene&) {});
        engine::Scene& scene = _engine.Scenes().LoadSceneNow("Bench");
        // The circumference is cars * 12 m, but the radius never drops below 40 m: 100 cars give
        // 1200 / 6.283 = 191 m, 25 give 47.7 m, and a single car, at 1.9 m, is raised to 40.
        const float radius = std::max(40.0f, cars * CAR_GAP / (2.0f * std::numbers::pi_v<float>));
        GameObject& ground = scene.CreateObject("Ground");
        ground.SetLayer(zrv::GameLayers::TERRAIN);
        const float h = radius + 50.0f;
        // Both triangles list their corners so that the cross product of their edges points up
        // (+Y); swapping two indices would turn a face over.
        ground.AddComponent<engine::MeshCollider>(
            std::vector<Vector3>{{-h, 0.0f, -h}, {-h, 0.0f, h}, {h, 0.0f, -h}, {h, 0.0f, h}},
            std::vector<int>{0, 1, 2, 2, 1, 3});

        GameObject& pathObject = scene.CreateObject("Path");
        zrv::Path& path = pathObject.AddComponent<zrv::Path>();
        std::vector<Vector3> ring;
        for (int k = 0; k < NODES; ++k) {
            const float a = static_cast<float>(k) * 2.0f * std::numbers::pi_v<float> / NODES;
            ring.push_back({radius * std::sin(a), 0.0f, -radius * std::cos(a)});
            // Creation order matters: the index k used here is the one that next refers to below,
            // both in ring and as PathNode.
            GameObject& node = scene.CreateObject("Node", &pathObject);
            node.GetTransform().SetPosition(ring.back());
            node.AddComponent<zrv::Node>();
        }

        zrv::VehicleDriveTuning settings;
        settings.MaxSpeed = 50.0f;
        settings.MaxMagnitude = 30.0f;
        settings.MotorizedWheels = 2;
        settings.NodeReachAccuracy = 3.0f;
        for (int i = 0; i < cars; ++i) {
            const float a = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / cars;
            const Vector3 p{radius * std::sin(a), 0.0f, -radius * std::cos(a)};
            // The waypoint after the car's slot, wrapping at the end: car 24 of 25 sits at 0.96 of
            // the ring, 0.96 * 24 = 23.04 is cut to 23, and (23 + 1) % 24 sends it to node 0.
            const int next = (static_cast<int>(a / (2.0f * std::numbers::pi_v<float>)*NODES) + 1) % NODES;
            GameObject& car = scene.Instantiate(Car(settings), nullptr, [&](GameObject& o) {
                o.GetTransform().SetPositionAndRotation(p, Quaternion::LookRotation(ring[next] - p));
            });
            // Dereferenced without a check because the Car template puts a VehicleAI on each root.
            zrv::VehicleAI& ai = *car.GetComponent<zrv::VehicleAI>();
            ai.Construct(_bus, _services, _engine.GetScheduler());
            zrv::VehicleSpawnData data;
            data.Path = &path;
            data.PathNode = next;
            ai.OnSpawned(data);
            ai.UpdateValues();
        }
        // Warm-up outside the timed loop, so that the start from rest does not count in the
        // result.
        for (int i = 0; i < 150; ++i) {
            Frame();
        }
    }

    void Frame() { _engine.Frame(engine::Engine::FIXED_DELTA_TIME); }

  private:
    // The body, collider and wheels of the physics bench's car, with the AI on the root.
    static engine::Template Car(const zrv::VehicleDriveTuning& settings) {
        // The tuning is captured by value, so the template does not depend on the lifetime of the
        // caller's settings.
        return {"Car", [settings](GameObject& root) {
                    root.SetLayer(zrv::GameLayers::VEHICLES);
                    auto& body = root.AddComponent<engine::Rigidbody>(1200.0f);
                    body.SetWheelGroundMask(zrv::GameLayers::WHEEL_GROUND_MASK);
                    auto& collider = root.AddComponent<engine::BoxCollider>(Vector3{1.8f, 0.8f, 4.0f},
                                                                            Vector3{0.0f, 0.8f, 0.0f});
                    std::vector<engine::WheelCollider*> wheels;
                    const float xs[4] = {-0.8f, 0.8f, -0.8f, 0.8f};
                    const float zs[4] = {1.3f, 1.3f, -1.3f, -1.3f};
                    for (int i = 0; i < 4; ++i) {
                        GameObject& wheel = root.GetScene().CreateObject("Wheel", &root);
                        wheel.SetLayer(zrv::GameLayers::VEHICLES);
                        wheel.GetTransform().SetLocalPosition({xs[i], 0.6f, zs[i]});
                        wheels.push_back(&wheel.AddComponent<engine::WheelCollider>());
                    }
                    auto& bounds = root.AddComponent<engine::MeshRenderer>();
                    bounds.SetBounds({0.0f, 0.8f, 0.0f}, {2.0f, 1.6f, 4.4f});
                    root.AddComponent<zrv::VehicleAI>(settings).SetParts(body, collider, std::move(wheels),
                                                                         bounds);
                }};
    }

    engine::Engine _engine;
    engine::SignalBus _bus;
    Services _services;
};

void BM_DrivingFrame(benchmark::State& state) {
    DrivingTrack track(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        track.Frame();
    }
}
BENCHMARK(BM_DrivingFrame)->Arg(1)->Arg(25)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
