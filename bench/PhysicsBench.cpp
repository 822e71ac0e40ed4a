/*
 * Measures the CPU cost of stepping a physics world full of cars, and of two queries against it.
 * Two fixtures share `AddCar` and `CutTorqueAboveCruise`: `FlatTrack` gives the cars a constant
 * steering angle on a plane, while `RealTrack` steers them along a loaded track's centre line.
 * Both build their scene and then run 200 steps (4 simulated seconds) in the constructor, so the
 * timed loops start with cars already moving. Each step sets the wheel inputs first and then
 * advances the physics world directly, without an engine frame around it.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CountedLoop.h"
#include "common/GameLayers.h"
#include "engine/log/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Resources.h"
#include "world/track/TrackDescriptionReader.h"
#include "world/track/TrackLayout.h"
#include "world/track/TrackLoader.h"
#include "world/track/TrackMeshBuilder.h"

// The bare physics floor: one fixed step of N four-wheel cars circling on a flat triangle-mesh track,
// with only a torque cut-off above a cruising speed (no game logic); and the same cars lapping a real track
// (its ground and barriers as the game builds them), steered at a point of the centre line ahead, with no
// rays beyond the wheels'.
namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float DT = 0.02f;
// Grid pitch of the flat track. Axles 2.6 m apart with the front wheels at 10 degrees give a
// turning radius of about 2.6 / tan(10°) = 15 m without slip, so circles 40 m apart do not meet.
constexpr float CAR_SPACING = 40.0f;
constexpr float CRUISE_SPEED = 15.0f;  // m/s
constexpr float TORQUE = 1500.0f;      // N·m on each front wheel

// Plain pointers to things created in a scene; nothing here frees them, and copying a `Car` copies
// only the pointers. Use one no longer than the scene it was added to.
struct Car {
    GameObject* Object = nullptr;
    engine::Rigidbody* Body = nullptr;
    std::array<engine::WheelCollider*, 4> Wheels{};
};

Car AddCar(engine::Scene& scene, const Vector3& position, float heading) {
    Car car;
    car.Object = &scene.CreateObject("Car");
    car.Object->SetLayer(zrv::GameLayers::VEHICLES);
    car.Object->GetTransform().SetPosition(position);
    car.Object->GetTransform().SetRotation(engine::Quaternion::Euler(0.0f, heading, 0.0f));
    car.Body = &car.Object->AddComponent<engine::Rigidbody>(1200.0f);
    car.Body->SetCenterOfMass({0.0f, 0.7f, 0.0f});
    car.Body->SetWheelGroundMask(zrv::GameLayers::WHEEL_GROUND_MASK);
    car.Object->AddComponent<engine::BoxCollider>(Vector3{1.8f, 0.8f, 4.0f}, Vector3{0.0f, 0.8f, 0.0f});
    for (int i = 0; i < 4; ++i) {
        GameObject& w = scene.CreateObject("Wheel", car.Object);
        // Fixes the wheel order the rest of the code relies on: 0 front left, 1 front right, 2
        // rear left, 3 rear right, with +z forward and +x right. Driving and steering address
        // wheels 0 and 1 by index, so a reordering here would move them to other wheels.
        w.GetTransform().SetLocalPosition({i % 2 == 0 ? -0.8f : 0.8f, 0.6f, i < 2 ? 1.3f : -1.3f});
        car.Wheels[static_cast<size_t>(i)] = &w.AddComponent<engine::WheelCollider>();
    }
    return car;
}

// An on/off governor: full torque below the cruising speed, none at or above it. The torque set
// here is what the next physics step works with, so both `Step` methods call this for each car
// before stepping. The rear wheels are given no torque.
void CutTorqueAboveCruise(const Car& car) {
    const float torque = car.Body->Velocity().Magnitude() < CRUISE_SPEED ? TORQUE : 0.0f;
    car.Wheels[0]->SetMotorTorque(torque);
    car.Wheels[1]->SetMotorTorque(torque);
}

class FlatTrack {
  public:
    explicit FlatTrack(int cars) : _scene("bench") {
        _scene.Awaken();
        // The smallest square grid that holds the cars: 22 cars give ceil(4.69) = 5 columns, and
        // car 21 lands in column 1, row 4, at x = 40, z = 160.
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(cars))));
        AddGround(columns * CAR_SPACING);
        for (int i = 0; i < cars; ++i) {
            Car car = AddCar(_scene, {(i % columns) * CAR_SPACING, 0.5f, (i / columns) * CAR_SPACING}, 0.0f);
            // Set once and left alone, since `Step` changes only the torque; this is what keeps
            // the cars circling.
            car.Wheels[0]->SetSteerAngle(10.0f);
            car.Wheels[1]->SetSteerAngle(10.0f);
            _cars.push_back(car);
        }
        // Settle on the suspension and get up to speed.
        for (int i = 0; i < 200; ++i) {
            Step();
        }
    }

    void Step() {
        for (const Car& car : _cars) {
            CutTorqueAboveCruise(car);
        }
        World().OnFixedStep(DT);
    }

    engine::PhysicsWorld& World() { return engine::PhysicsWorld::Of(_scene); }

  private:
    void AddGround(float size) {
        // The plane is centred on the origin while the grid grows from it towards +x and +z. With
        // 25 cars the last one starts at 160 and the edge is at 200, one spacing further out.
        const float half = size;  // reaches well past the outermost circles
        GameObject& ground = _scene.CreateObject("Ground");
        ground.SetLayer(zrv::GameLayers::TERRAIN);
        ground.AddComponent<engine::MeshCollider>(
            std::vector<Vector3>{
                {-half, 0.0f, -half}, {half, 0.0f, -half}, {-half, 0.0f, half}, {half, 0.0f, half}},
            std::vector<int>{0, 2, 1, 1, 2, 3});
    }

    engine::Scene _scene;
    std::vector<Car> _cars;
};

void BM_PhysicsStep(benchmark::State& state) {
    FlatTrack track(static_cast<int>(state.range(0)));
    {
        // The inner braces end the counted section as soon as the loop does, which keeps the
        // counters below and the destruction of the track out of the counts.
        const CountedLoop counted("BM_PhysicsStep");
        for (auto _ : state) {
            track.Step();
        }
    }
    state.counters["cars"] = static_cast<double>(state.range(0));
    // Iterations times `DT` is the simulated time; the rate flag divides it by the measured time
    // and the invert flag turns that over. For example, 500 steps are 10 simulated seconds, and if
    // they took 0.1 s the counter shows 0.01.
    state.counters["cpu_per_simulated_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / (1.0 / DT),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStep)
    ->Apply(CountedLoop::FixedIterations)
    ->Arg(1)
    ->Arg(10)
    ->Arg(22)
    ->Arg(25)
    ->Arg(30)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond);

// N of the same cars spread evenly round the first track's lap, each steering at the centre line 6 m
// ahead of the point it is nearest to.
class RealTrack {
  public:
    // Counted in centre line samples, not metres, so the distance ahead changes if the sample
    // spacing does.
    static constexpr int LOOK_AHEAD_SAMPLES = 6;
    static constexpr float MAX_STEER = 30.0f;

    RealTrack(int cars, int track) : _scene("bench") {
        engine::Log::SetStderrEnabled(false);
        _scene.Awaken();
        const zrv::TrackDescription description = Track(track);
        // The layout has to be in place before anything below: the ground, the barriers and the
        // cars' starting points are all derived from it.
        _layout = zrv::TrackLayout::Build(description).Value();
        AddMesh("Ground", zrv::TrackMeshBuilder::Ground(_layout, description.GroundMargin),
                zrv::GameLayers::TERRAIN);
        for (const auto side : {zrv::TrackMeshBuilder::Side::Left, zrv::TrackMeshBuilder::Side::Right}) {
            AddMesh("Barrier",
                    zrv::TrackMeshBuilder::Barrier(_layout, side, description.BarrierHeight,
                                                   description.BarrierThickness),
                    engine::Layers::DEFAULT);
        }
        const size_t samples = _layout.CentreLine.size();
        for (int i = 0; i < cars; ++i) {
            // Multiplying before dividing spreads the rounding over the lap. With 1000 samples and
            // 22 cars the last car starts at 954, 46 samples short of the first; a fixed stride of
            // 45 would put it at 945 and leave a gap of 55.
            const size_t at = samples * static_cast<size_t>(i) / static_cast<size_t>(cars);
            const zrv::TrackLayout::Sample& s = _layout.CentreLine[at];
            _cars.push_back(AddCar(_scene, s.Position + Vector3{0.0f, 0.5f, 0.0f}, s.Heading));
            // Exact at the start, which `Steer` depends on: it searches forward from this sample
            // and never looks at the whole line.
            _nearest.push_back(at);
        }
        for (int i = 0; i < 200; ++i) {
            Step();
        }
    }

    void Step() {
        for (size_t i = 0; i < _cars.size(); ++i) {
            Steer(i);
            CutTorqueAboveCruise(_cars[i]);
        }
        engine::PhysicsWorld::Of(_scene).OnFixedStep(DT);
    }

  private:
    // The track at `index` of the game's track list.
    static zrv::TrackDescription Track(int index) {
        // Two reads: the index resource lists file names under `tracks`, and the chosen name is
        // then read from the tracks folder. `index` must be a valid position in that list.
        const nlohmann::json tracks =
            nlohmann::json::parse(*engine::Resources::ReadText(zrv::TrackLoader::INDEX_RESOURCE));
        const std::string file = tracks["tracks"][static_cast<size_t>(index)].get<std::string>();
        return zrv::TrackDescriptionReader::Read(
                   *engine::Resources::ReadText(std::string(zrv::TrackLoader::TRACKS_FOLDER) + file))
            .Value();
    }

    // The barriers in pieces, as the game's tracks have them.
    void AddMesh(const std::string& name, const zrv::TrackMeshBuilder::Mesh& mesh, int layer) {
        // The layer decides the split: a terrain mesh stays whole, and a mesh on another layer is
        // cut into overlapping pieces, each becoming an object with its own collider.
        const std::vector<zrv::TrackMeshBuilder::Mesh> pieces =
            layer == zrv::GameLayers::TERRAIN
                ? std::vector<zrv::TrackMeshBuilder::Mesh>{mesh}
                : zrv::TrackMeshBuilder::Pieces(mesh, zrv::TrackMeshBuilder::BARRIER_PIECE_TRIANGLES,
                                                zrv::TrackMeshBuilder::BARRIER_PIECE_OVERLAP);
        for (const zrv::TrackMeshBuilder::Mesh& piece : pieces) {
            GameObject& object = _scene.CreateObject(name);
            object.SetLayer(layer);
            object.AddComponent<engine::MeshCollider>(piece.Vertices, piece.Triangles);
        }
    }

    // Updates the car's nearest sample and turns the front wheels towards a point beyond it. It
    // reads the position left by the previous step, so it belongs before the physics step.
    void Steer(size_t i) {
        const Car& car = _cars[i];
        const auto& line = _layout.CentreLine;
        const Vector3 position = car.Object->GetTransform().Position();
        size_t& nearest = _nearest[i];
        auto distance = [&](size_t k) { return (line[k % line.size()].Position - position).SqrMagnitude(); };
        // Walks forward while the next sample is strictly closer, so it cannot run round the lap
        // for ever, and a car that advances a little costs a few comparisons. It stops at the
        // first local minimum, which keeps a car from jumping to another stretch of track that
        // passes close by. The modulo in `distance` covers the step from the last sample to the
        // first.
        while (distance(nearest + 1) < distance(nearest)) {
            nearest = (nearest + 1) % line.size();
        }
        const Vector3 target = line[(nearest + LOOK_AHEAD_SAMPLES) % line.size()].Position;
        const Vector3 forward = car.Object->GetTransform().Rotation() * Vector3::Forward();
        const Vector3 to = target - position;
        // The target in the car's own axes, ignoring height. Facing +z with the target at x = 3, z
        // = 4, `ahead` is 4 and `right` is 3, an angle of 36.9 degrees that is clamped to 30. A
        // target behind gives more than 90 degrees and so full lock. A pitched car shortens both
        // values by the same factor, which leaves the angle unchanged.
        const float ahead = to.x * forward.x + to.z * forward.z;
        const float right = to.x * forward.z - to.z * forward.x;
        const float steer =
            std::clamp(std::atan2(right, ahead) * engine::Quaternion::RAD_TO_DEG, -MAX_STEER, MAX_STEER);
        car.Wheels[0]->SetSteerAngle(steer);
        car.Wheels[1]->SetSteerAngle(steer);
    }

    engine::Scene _scene;
    zrv::TrackLayout _layout;
    std::vector<Car> _cars;
    // Parallel to `_cars`: entry i is the centre line sample car i was last nearest to, kept from
    // one step to the next.
    std::vector<size_t> _nearest;
};

void BM_PhysicsStepOnTrack(benchmark::State& state) {
    RealTrack track(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    {
        const CountedLoop counted("BM_PhysicsStepOnTrack");
        for (auto _ : state) {
            track.Step();
        }
    }
    state.counters["cars"] = static_cast<double>(state.range(0));
    state.counters["cpu_per_simulated_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / (1.0 / DT),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Cars, then the track (0: the first, Dunes; 4: the longest lap, Speedway, which holds 30 cars).
BENCHMARK(BM_PhysicsStepOnTrack)
    ->Apply(CountedLoop::FixedIterations)
    ->Args({1, 0})
    ->Args({10, 0})
    ->Args({22, 0})
    ->Args({25, 0})
    ->Args({25, 4})
    ->Args({30, 4})
    ->Unit(benchmark::kMicrosecond);

// One AI-style probe: a 5 m ray on the vehicles layer among 25 cars.
void BM_VehicleProbeRay(benchmark::State& state) {
    // The world is not stepped inside the loop, so every ray is cast against the same car
    // positions, those reached after the settling steps.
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
    // Reused by every query. Its 50 entries are twice the number of car boxes in the scene.
    std::array<engine::Collider*, 50> buffer{};
    const uint32_t vehicles = engine::Layers::MaskOf(zrv::GameLayers::VEHICLES);
    for (auto _ : state) {
        benchmark::DoNotOptimize(track.World().OverlapSphere({0.0f, 0.5f, 0.0f}, 10.0f, buffer, vehicles));
    }
}
BENCHMARK(BM_SpawnZoneOverlap);

}  // namespace
