#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/GameController.h"
#include "engine/core/Engine.h"
#include "engine/di/Container.h"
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

namespace zrv_test {

// The whole headless game in a test, as one run of the program: its own engine, the loading scene and
// then the main scene on the frame loop, and the game's own portfolio set up afresh from `dataDirectory`
// (so two RunningGames one after the other are a quit and a restart of the process). Main thread only.
class RunningGame {
  public:
    static constexpr float FRAME = 1.0f / 60.0f;
    static constexpr float STUCK_SPEED = 0.5f;  // m/s

    explicit RunningGame(const std::filesystem::path& dataDirectory)
        : _engine(std::make_unique<engine::Engine>()) {
        engine::DataDirectory::Set(dataDirectory);
        _game.emplace(*_engine, zrv::GameLaunchOptions{.IsHeadless = true, .AdsPolicy = std::nullopt});
    }
    ~RunningGame() {
        // The game writes its last save as it goes; the next run reads the file again, as a new process
        // would.
        _game.reset();
        _engine.reset();
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    // The game's portfolio (set up on first use).
    zrv::PortfolioManager& Portfolio() { return _game->Portfolio(); }

    // The track the game opens first: the one shown last, else the first of the list.
    std::string StartTrackName() {
        const std::string& last = Portfolio().LastOpenedLocation();
        return last.empty() ? zrv::TrackLoader::LoadAll().front().LocationName : last;
    }

    // Before Start: the start track's cars (and durability) level, as a designer's save would have it.
    void SetCarsLevel(int level, int durabilityLevel = 1) {
        zrv::PortfolioManager& portfolio = Portfolio();
        const std::string name = StartTrackName();
        std::shared_ptr<zrv::MapToken> record = portfolio.GetMapData(name);
        if (!record) {
            record = zrv::MapToken::CreateNew(name);
        }
        record->CarsLevel = level;
        record->DurabilityLevel = durabilityLevel;
        portfolio.UpdateMapData(record);
    }

    // Runs the loading scene until the main scene is the active one (composed, not yet started).
    void StartMainScene() {
        _game->Start();
        for (int i = 0; i < 120 && !IsMainActive(); ++i) {
            _engine->Frame(FRAME);
        }
        ASSERT_TRUE(IsMainActive());
    }

    void Frames(int count, float dt = FRAME) {
        for (int i = 0; i < count; ++i) {
            _engine->Frame(dt);
        }
    }

    // What a player does about a jam: taps every car that has stood still since its start, which puts
    // it back on the track (a tap on a moving car would boost it instead).
    void RescueStuckCars() {
        for (zrv::Vehicle* car : Vehicles()) {
            // Cars in the pit lane wait for a gap on purpose.
            if (car->IsAlive() && !car->IsOnStart() && !car->AI().IsOnStartingPath() &&
                car->AI().Velocity() < STUCK_SPEED) {
                car->OnTap();
            }
        }
    }

    engine::Engine& Engine() { return *_engine; }
    engine::Container& Container() const { return *engine::Container::Of(*_engine->ActiveScene()); }
    zrv::GameController& Controller() const { return Container().Resolve<zrv::GameController>(); }
    zrv::Location& CurrentLocation() const {
        return *Container().Resolve<zrv::LocationsManager>().CurrentLocation();
    }
    std::vector<zrv::Vehicle*>& Vehicles() const { return CurrentLocation().ActiveVehicles; }

  private:
    bool IsMainActive() const {
        return _engine->ActiveScene() != nullptr &&
               _engine->ActiveScene()->Name() == zrv::GameApplication::MAIN_SCENE;
    }

    std::unique_ptr<engine::Engine> _engine;
    std::optional<zrv::GameApplication> _game;
};

}  // namespace zrv_test
