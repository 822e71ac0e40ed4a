#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/headless/TrackStatistics.h"
#include "common/Signals.h"
#include "engine/core/Engine.h"
#include "engine/di/Container.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/signals/SignalBus.h"
#include "engine/storage/DataDirectory.h"
#include "game/GameApplication.h"
#include "portfolio/MapToken.h"
#include "portfolio/PortfolioManager.h"
#include "support/TempDirectory.h"
#include "world/IVehicleAI.h"
#include "world/Location.h"
#include "world/LocationsManager.h"
#include "world/Vehicle.h"
#include "world/VehicleSignals.h"

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// The per-track counters against the running game: they agree with the scene's own signals, follow a
// change of track and a rebuilt main scene, and outlive the game for the report.
class TrackStatisticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::DataDirectory::Set(_directory.Path());
        zrv::PortfolioManager& portfolio = _game.Portfolio();
        for (const char* name : {"Dunes", "Suburbs"}) {
            std::shared_ptr<zrv::MapToken> record = zrv::MapToken::CreateNew(name);
            record->CarsLevel = 3;
            portfolio.UpdateMapData(record);
        }
        portfolio.SetLastOpenedLocation("Dunes");
        _statistics.emplace(_engine);
        _game.Start();
    }

    void RunSeconds(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            _engine.Frame(FRAME);
        }
    }

    // The running main scene's pieces; null until it is up.
    zrv::LocationsManager* Locations() const {
        engine::Scene* scene = _engine.ActiveScene();
        return scene != nullptr && scene->Name() == "Main" ? scene->FindComponent<zrv::LocationsManager>()
                                                           : nullptr;
    }
    engine::SignalBus& Bus() const {
        return engine::Container::Of(*_engine.ActiveScene())->Resolve<engine::SignalBus>();
    }

    // The scene's own count of each signal, for the current main scene.
    void CountSignals() {
        _counters.clear();
        engine::SignalBus& bus = Bus();
        _counters.push_back(bus.SubscribeNoArgs<zrv::FinishLineCrossedSignal>([this] { ++_crossings; }));
        _counters.push_back(bus.SubscribeNoArgs<zrv::VehicleRescuedSignal>([this] { ++_rescues; }));
        _counters.push_back(bus.SubscribeNoArgs<zrv::VehicleDestroyedSignal>([this] { ++_destroyed; }));
    }

    std::optional<app::TrackStatistics::Track> Find(const std::string& name) const {
        for (const app::TrackStatistics::Track& track : _statistics->Tracks()) {
            if (track.Name == name) {
                return track;
            }
        }
        return std::nullopt;
    }

    support::TempDirectory _directory;
    engine::Engine _engine;
    zrv::GameApplication _game{_engine,
                               zrv::GameLaunchOptions{.IsHeadless = true, .AdsPolicy = std::nullopt}};
    std::optional<app::TrackStatistics> _statistics;
    std::vector<engine::Subscription> _counters;
    uint64_t _crossings = 0;
    uint64_t _rescues = 0;
    uint64_t _destroyed = 0;
};

TEST_F(TrackStatisticsTest, CountsWhatTheSceneSignalsPerTrackAcrossATrackChangeAndASceneRebuild) {
    for (int i = 0; i < 120 && Locations() == nullptr; ++i) {
        _engine.Frame(FRAME);
    }
    ASSERT_NE(Locations(), nullptr);
    CountSignals();
    zrv::Location* dunes = Locations()->CurrentLocation();
    ASSERT_NE(dunes, nullptr);
    ASSERT_EQ(dunes->LocationName, "Dunes");
    for (int i = 0; i < 60 && dunes->ActiveVehicles.empty(); ++i) {
        _engine.Frame(FRAME);
    }
    ASSERT_FALSE(dunes->ActiveVehicles.empty());

    RunSeconds(20.0);
    // A car brought to a stop on the lap: a tap puts it back on the track.
    zrv::Vehicle& stopped = *dunes->ActiveVehicles.front();
    ASSERT_FALSE(stopped.AI().IsOnStartingPath());
    stopped.GetGameObject().GetComponent<engine::Rigidbody>()->SetVelocity(engine::Vector3{});
    stopped.OnTap();
    RunSeconds(1.0);
    // A wreck leaves its track five seconds after it dies and is replaced.
    dunes->ActiveVehicles.back()->TakeDamage(1.0e6f);
    RunSeconds(40.0);

    const std::optional<app::TrackStatistics::Track> onDunes = Find("Dunes");
    ASSERT_TRUE(onDunes.has_value());
    EXPECT_GT(_crossings, 3u);
    EXPECT_EQ(onDunes->Laps, _crossings);
    EXPECT_EQ(onDunes->Rescues, _rescues);
    EXPECT_EQ(_rescues, 1u);
    EXPECT_EQ(onDunes->Destroyed, _destroyed);
    EXPECT_GE(_destroyed, 1u);
    EXPECT_EQ(onDunes->Vehicles, 3u);
    EXPECT_EQ(onDunes->Spawned, onDunes->Vehicles + onDunes->Destroyed);
    // Three living cars for most of the minute, never more; the target of three reached once the
    // first three had joined.
    EXPECT_GT(onDunes->VehicleSeconds, 100.0);
    EXPECT_EQ(onDunes->Target, 3);
    EXPECT_GT(onDunes->SecondsToTarget, 3.9);
    EXPECT_LT(onDunes->SecondsToTarget, 10.0);
    EXPECT_NEAR(onDunes->MeanVehicles(), onDunes->VehicleSeconds / onDunes->TrackSeconds, 1e-9);
    EXPECT_GT(onDunes->MeanVehicles(), 2.5);
    EXPECT_LE(onDunes->MeanVehicles(), 3.0);
    EXPECT_NEAR(onDunes->LapsPerVehicleMinute(), onDunes->Laps * 60.0 / onDunes->VehicleSeconds, 1e-9);
    EXPECT_LE(onDunes->VehicleSeconds, 3.0 * 62.0);
    EXPECT_LE(onDunes->StuckSeconds, onDunes->VehicleSeconds);

    // Another track: a second row; the first keeps its figures while its cars wait.
    const app::TrackStatistics::Track dunesBefore = *onDunes;
    Locations()->LoadLocation("Suburbs");
    RunSeconds(20.0);
    const std::optional<app::TrackStatistics::Track> onSuburbs = Find("Suburbs");
    ASSERT_TRUE(onSuburbs.has_value());
    EXPECT_EQ(onSuburbs->Spawned, 3u);
    EXPECT_GT(onSuburbs->VehicleSeconds, 0.0);
    EXPECT_EQ(Find("Dunes")->Laps, dunesBefore.Laps);
    EXPECT_EQ(Find("Dunes")->VehicleSeconds, dunesBefore.VehicleSeconds);
    EXPECT_EQ(Find("Dunes")->Vehicles, 3u);

    // The main scene rebuilt (as the cheats' reset does): the counting goes on in the same rows.
    const app::TrackStatistics::Track suburbsBefore = *onSuburbs;
    _engine.Scenes().LoadScene("Main");
    RunSeconds(30.0);
    ASSERT_NE(Locations(), nullptr);
    EXPECT_EQ(_statistics->Tracks().size(), 2u);
    EXPECT_GT(Find("Suburbs")->Laps, suburbsBefore.Laps);
    EXPECT_GT(Find("Suburbs")->VehicleSeconds, suburbsBefore.VehicleSeconds + 30.0);
    // The cars of the new scene are new lives.
    EXPECT_GT(Find("Suburbs")->Spawned, suburbsBefore.Spawned);

    // The report is written after the game has gone.
    _game.Shutdown();
    nlohmann::ordered_json report;
    _statistics->FillReport(report);
    ASSERT_EQ(report["tracks"].size(), 2u);
    EXPECT_EQ(report["tracks"][0]["name"], "Dunes");
    EXPECT_EQ(report["tracks"][1]["name"], "Suburbs");
    for (const char* key :
         {"laps", "vehicles", "spawned", "destroyed", "rescues", "vehicle_seconds", "stuck_seconds",
          "track_seconds", "mean_vehicles", "laps_per_vehicle_minute", "target", "seconds_to_target"}) {
        EXPECT_TRUE(report["tracks"][1].contains(key)) << key;
    }
    EXPECT_EQ(report["tracks"][0]["rescues"], 1);
}

}  // namespace
