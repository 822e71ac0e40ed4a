// The save's two costs: what a request takes on the main thread (the snapshot, handed to the save thread)
// and what the save thread takes to write, for five maps with 25 vehicles each.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Result.h"
#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/SettingsStore.h"
#include "portfolio/GameSave.h"
#include "portfolio/PortfolioManager.h"

namespace {

// A portfolio in a temporary data directory, filled like a late game: five maps of 25 vehicles.
class SaveScene {
  public:
    // `writer`: what the save thread does with the text; the default replaces the file atomically.
    explicit SaveScene(zrv::PortfolioManager::FileWriter writer = {}) {
        engine::Log::SetStderrEnabled(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "zrv-savebench-XXXXXX").string();
        _directory = ::mkdtemp(pattern.data());
        _settings = std::make_unique<engine::SettingsStore>(_directory / "settings.json");
        zrv::PortfolioManager::Dependencies d;
        d.DataDirectory = _directory;
        d.Scheduler = &_engine.GetScheduler();
        d.Settings = [this]() -> engine::SettingsStore& { return *_settings; };
        d.WriteFile = std::move(writer);
        d.Experience = [] { return zrv::ExperienceTerms{3, 10}; };
        Portfolio = std::make_unique<zrv::PortfolioManager>(std::move(d));
        Portfolio->Money().Set(*zrv::Money::TryParse("123456789012345678901234567890"));
        Portfolio->Level().Set(57);
        Portfolio->Experience().Set(321);
        for (int m = 0; m < 5; ++m) {
            auto map = zrv::MapToken::CreateNew("Location" + std::to_string(m + 1));
            map->CarsLevel = 25;
            map->Vehicles.emplace();
            for (int v = 0; v < 25; ++v) {
                const float f = static_cast<float>(v) * 13.37f + static_cast<float>(m);
                map->Vehicles->push_back(zrv::VehicleToken{v, v % 4 == 0, f, 0.35f, -f * 0.71f, f * 7.3f});
            }
            Portfolio->UpdateMapData(map);
        }
        Portfolio->SetOfflineModeStartTime(
            zrv::PortfolioManager::EncodeOfflineTime(std::chrono::system_clock::now()));
        Portfolio->SetLastOpenedLocation("Location5");
    }

    ~SaveScene() {
        Portfolio.reset();
        _settings.reset();
        std::error_code ec;
        std::filesystem::remove_all(_directory, ec);
    }

    std::filesystem::path SaveFile() const { return _directory / "saves" / "game.save"; }

    std::unique_ptr<zrv::PortfolioManager> Portfolio;

  private:
    std::filesystem::path _directory;
    engine::Engine _engine;
    std::unique_ptr<engine::SettingsStore> _settings;
};

// Main thread: the snapshot alone.
void BM_SaveSnapshot(benchmark::State& state) {
    SaveScene scene;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.Portfolio->Snapshot());
    }
}
BENCHMARK(BM_SaveSnapshot);

// Main thread: the whole request (the snapshot into the queue, waking the save thread). The thread's work
// is not timed, and it skips the disk so that the benchmark does not wait on fsyncs between requests.
void BM_SaveRequest(benchmark::State& state) {
    SaveScene scene(
        [](const std::filesystem::path&, std::string_view) -> engine::Result<void> { return {}; });
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scene.Portfolio->Save();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        scene.Portfolio->WaitForSave();
    }
}
BENCHMARK(BM_SaveRequest)->UseManualTime();

// Save thread: the JSON text.
void BM_SaveSerialize(benchmark::State& state) {
    SaveScene scene;
    const zrv::GameSaveData snapshot = scene.Portfolio->Snapshot();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = zrv::GameSave::Serialize(snapshot);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveSerialize);

// Save thread: the whole write, text plus the atomic replace (temporary file, fsync, rename, dir fsync).
void BM_SaveThreadWrite(benchmark::State& state) {
    SaveScene scene;
    const zrv::GameSaveData snapshot = scene.Portfolio->Snapshot();
    const std::filesystem::path file = scene.SaveFile();
    for (auto _ : state) {
        const std::string text = zrv::GameSave::Serialize(snapshot);
        benchmark::DoNotOptimize(engine::AtomicFile::Write(file, text));
    }
}
BENCHMARK(BM_SaveThreadWrite)->Unit(benchmark::kMillisecond);

// Start-up: reading the file text back into records.
void BM_SaveParse(benchmark::State& state) {
    SaveScene scene;
    const std::string text = zrv::GameSave::Serialize(scene.Portfolio->Snapshot());
    for (auto _ : state) {
        benchmark::DoNotOptimize(zrv::GameSave::TryParse(text));
    }
}
BENCHMARK(BM_SaveParse);

}  // namespace
