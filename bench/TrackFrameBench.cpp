#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "CountedLoop.h"
#include "engine/core/Engine.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/DataDirectory.h"
#include "game/GameApplication.h"
#include "portfolio/MapToken.h"
#include "portfolio/PortfolioManager.h"
#include "world/IVehicleAI.h"
#include "world/Location.h"
#include "world/LocationsManager.h"
#include "world/Vehicle.h"
#include "world/track/LocationTemplate.h"
#include "world/track/TrackLoader.h"

// One frame of the running game on a full track: the headless game (no drawing) on one of its tracks with
// the cars level at N, so N cars race with their AI, the physics step and its collisions, finish-line
// crossings and their payouts, respawns, every per-frame watcher, timer and tick of the game, the
// heads-up display and world-space texts as far as the main scene has them, and the follow camera.
// The cars are upgraded for durability, as they would be on a track with that many; jams on the lap
// are cleared by tapping the stuck cars while the track fills. A frame of 0.02 s holds exactly
// one physics step, so the time compares with BM_PhysicsStep/N of PhysicsBench, the bare physics floor
// of the same number of cars.
namespace {

constexpr float FRAME_SECONDS = 0.02f;
// A late game: sturdy enough cars that collisions rarely destroy one on a crowded track.
constexpr int DURABILITY_LEVEL = 6;

class FullTrack {
  public:
    FullTrack(int cars, int trackIndex)
        : _directory(std::filesystem::temp_directory_path() /
                     ("zrv-bench-track-" + std::to_string(::getpid()) + "-" + std::to_string(cars))) {
        engine::Log::SetStderrEnabled(false);
        std::filesystem::remove_all(_directory);
        std::filesystem::create_directories(_directory);
        engine::DataDirectory::Set(_directory);
        _engine = std::make_unique<engine::Engine>();
        _game.emplace(*_engine, zrv::GameLaunchOptions{.IsHeadless = true, .AdsPolicy = std::nullopt});

        const std::string track =
            zrv::TrackLoader::LoadAll().at(static_cast<size_t>(trackIndex)).LocationName;
        std::shared_ptr<zrv::MapToken> record = zrv::MapToken::CreateNew(track);
        record->CarsLevel = cars;
        record->DurabilityLevel = DURABILITY_LEVEL;
        _game->Portfolio().UpdateMapData(record);
        // Started on that track, as `--location` starts it (else the game opens on the first track).
        _game->Portfolio().SetLastOpenedLocation(track);
        _game->Start();
        for (int i = 0; i < 120 && !IsMainActive(); ++i) {
            Frame();
        }
        // One spawn every 2 s at best, with a player who clears any jam on the lap; then a few laps so that
        // pools and buffers have their working size.
        for (int i = 0; i < 50 * 300 && IsMainActive() && Cars() < cars; ++i) {
            if (i % 50 == 0) {
                RescueStuckCars();
            }
            Frame();
        }
        IsFilled = Cars() >= cars;
        for (int i = 0; i < 50 * 20; ++i) {
            Frame();
        }
    }
    ~FullTrack() {
        _game.reset();
        _engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(_directory, ec);
    }
    FullTrack(const FullTrack&) = delete;
    FullTrack& operator=(const FullTrack&) = delete;

    void Frame() { _engine->Frame(FRAME_SECONDS); }

    // A tap on every car that has stood still since its start puts it back on the track.
    void RescueStuckCars() {
        zrv::Location* location = Current();
        if (location == nullptr) {
            return;
        }
        for (zrv::Vehicle* car : location->ActiveVehicles) {
            // Cars in the pit lane wait for a gap on purpose.
            if (car->IsAlive() && !car->IsOnStart() && !car->AI().IsOnStartingPath() &&
                car->AI().Velocity() < 0.5f) {
                car->OnTap();
            }
        }
    }

    int Cars() {
        const zrv::Location* current = Current();
        return current != nullptr ? static_cast<int>(current->ActiveVehicles.size()) : 0;
    }

    bool IsFilled = false;

  private:
    zrv::Location* Current() {
        engine::Scene* scene = _engine->ActiveScene();
        engine::Container* container = scene != nullptr ? engine::Container::Of(*scene) : nullptr;
        auto* locations = container != nullptr ? container->TryResolve<zrv::LocationsManager>() : nullptr;
        return locations != nullptr ? locations->CurrentLocation() : nullptr;
    }

    bool IsMainActive() const {
        return _engine->ActiveScene() != nullptr &&
               _engine->ActiveScene()->Name() == zrv::GameApplication::MAIN_SCENE;
    }

    std::filesystem::path _directory;
    std::unique_ptr<engine::Engine> _engine;
    std::optional<zrv::GameApplication> _game;
};

void BM_TrackFrame(benchmark::State& state) {
    FullTrack track(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!track.IsFilled) {
        state.SkipWithError("the track never filled up");
        return;
    }
    {
        const CountedLoop counted("BM_TrackFrame");
        for (auto _ : state) {
            track.Frame();
        }
    }
    state.counters["cars"] = static_cast<double>(track.Cars());
    state.counters["cpu_per_simulated_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * FRAME_SECONDS,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Cars, then the track, as BM_PhysicsStepOnTrack. Dunes runs 22 cars clean (what the balance sells
// with the cars booster); 25 there bump and wreck, so contacts fill the frame; Speedway's longer lap
// holds 25 and 30.
BENCHMARK(BM_TrackFrame)
    ->Apply(CountedLoop::FixedIterations)
    ->Args({1, 0})
    ->Args({10, 0})
    ->Args({22, 0})
    ->Args({25, 0})
    ->Args({25, 4})
    ->Args({30, 4})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
