/*
 * Tests how tracks are loaded, switched and recorded, with a real portfolio, audio manager and
 * container around the manager. Construction wires everything and awakens the scene, which already
 * gives both templates a record. Loading a track then touches several places at once: the track
 * object, its portfolio record, the last opened name, the music and the change signal, and the
 * tests compare these with one another. What was saved is checked by building a second portfolio
 * over the same directory.
 */
#include "world/LocationsManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/Signals.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/signals/SignalBus.h"
#include "engine/storage/SettingsStore.h"
#include "portfolio/MapToken.h"
#include "portfolio/PortfolioManager.h"
#include "services/AudioManager.h"
#include "support/TempDirectory.h"
#include "support/TrackTestVehicle.h"
#include "support/WorldTestSupport.h"
#include "world/Location.h"
#include "world/VehicleSignals.h"
#include "world/track/LocationTemplate.h"

namespace {

using TestVehicle = zrv_test::TrackTestVehicle;

// A small track: a Location with two cameras.
zrv::LocationTemplate SmallTrack(const std::string& name) {
    zrv::LocationTemplate t;
    t.LocationName = name;
    t.VehicleType = zrv::VehicleType::Car;
    t.LocationIcon = name;
    // The name is captured by copy, because the template's callback runs after this function has
    // returned.
    t.Template = {name, [name](engine::GameObject& root) {
                      auto& location = root.AddComponent<zrv::Location>();
                      location.LocationName = name;
                      for (const char* camera : {"Near", "Far"}) {
                          engine::GameObject& object = root.GetScene().CreateObject(camera, &root);
                          // The cameras sit on child objects, so each can be switched off without
                          // switching off the track.
                          location.Cameras.push_back(&object.AddComponent<engine::Camera>());
                      }
                  }};
    return t;
}

// The composition a locations manager lives in: a scene with its container and bus, a portfolio in a
// temporary data directory, an audio manager with music on (one clip per track) over a silent backend,
// and the manager on its own object with tracks A and B.
class LocationsManagerTest : public ::testing::Test {
  protected:
    LocationsManagerTest() : _scene("Main"), _container(_scene) {
        // The settings must exist before the portfolio, whose Settings callback dereferences this
        // pointer.
        _settings = std::make_unique<engine::SettingsStore>(_data / "settings.json");
        _portfolio = MakePortfolio();
        _bus.DeclareSignal<zrv::LocationChangedSignal>();
        _bus.DeclareSignal<zrv::BoosterStateChangedSignal>();
        _bus.DeclareSignal<zrv::FinishLineCrossedSignal>();
        _container.BindInstance(_bus);
        _container.BindInstance(*_portfolio);
        _container.BindInstance<engine::IAudioBackend>(_audioBackend);
        engine::GameObject& audio = _scene.CreateObject("Audio");
        _audio = &audio.AddComponent<zrv::AudioManager>();
        // Clips follow the order of the tracks: index 0 plays for A and index 1 for B.
        _audio->LocationMusic = {engine::AudioClip::Sweep("MusicA", 220.0f, 220.0f, 0.1f),
                                 engine::AudioClip::Sweep("MusicB", 330.0f, 330.0f, 0.1f)};
        _audio->SetIsMusicEnabled(true);
        // One audio manager is bound under both its own type and the music interface, so either
        // request reaches the same object.
        _container.BindInstance<zrv::AudioManager, zrv::ILocationMusic>(*_audio);
        // Stores one flag per announcement, so the length of the list also tells how many loads
        // were announced.
        _changes = _bus.Subscribe<zrv::LocationChangedSignal>(
            [this](const zrv::LocationChangedSignal& s) { _firstLoads.push_back(s.IsFirstLoad); });

        engine::GameObject& object = _scene.CreateObject("Locations");
        _manager = &object.AddComponent<zrv::LocationsManager>();
        // The templates are filled in before Awaken, because the records for them are made at
        // start-up. Injection comes first too, so the manager has its portfolio by then.
        _manager->Locations = {SmallTrack("A"), SmallTrack("B")};
        _container.InjectScene();
        _scene.Awaken();
    }

    // A save may still be running; it has to finish before the portfolio and the temporary
    // directory are destroyed.
    ~LocationsManagerTest() override { _portfolio->WaitForSave(); }

    // Each call builds a new manager over the same directory, so a later one reads what an earlier
    // one saved. It uses _settings and _engine, which must be alive for as long as the result is.
    std::unique_ptr<zrv::PortfolioManager> MakePortfolio() {
        zrv::PortfolioManager::Dependencies d;
        d.DataDirectory = _data.Path();
        d.Scheduler = &_engine.GetScheduler();
        d.Settings = [this]() -> engine::SettingsStore& { return *_settings; };
        d.Experience = [] { return zrv::ExperienceTerms{3, 10}; };
        // The clock stands still, so records made at different moments of a test get equal times.
        d.Clock = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1735787045)); };
        return std::make_unique<zrv::PortfolioManager>(std::move(d));
    }

    // What the save file holds once every requested save has run.
    std::unique_ptr<zrv::PortfolioManager> Reloaded() {
        // A save requested while another is running may be deferred to a later frame. Each round
        // waits for the running save and then lets a frame start the next, and the wait after the
        // loop covers a save started by the last frame.
        for (int i = 0; i < 3; ++i) {
            _portfolio->WaitForSave();
            _engine.Frame(0.02f);  // runs a deferred save
        }
        _portfolio->WaitForSave();
        return MakePortfolio();
    }

    // The names keep the order of the portfolio's list, so comparisons check order and duplicates
    // as well as presence.
    std::vector<std::string> RecordNames(const zrv::PortfolioManager& portfolio) const {
        std::vector<std::string> names;
        for (const auto& map : portfolio.Maps()) {
            names.push_back(map->MapName);
        }
        return names;
    }

    // Declared first and so destroyed last, after the settings and portfolio that keep files in
    // it.
    support::TempDirectory _data;
    engine::Engine _engine;
    std::unique_ptr<engine::SettingsStore> _settings;
    std::unique_ptr<zrv::PortfolioManager> _portfolio;
    // Before the scene: its components unsubscribe when it ends.
    engine::SignalBus _bus;
    engine::SilentAudioBackend _audioBackend;
    engine::Scene _scene;
    engine::Container _container;
    // Declared after the bus, so the subscription ends while the bus still exists.
    engine::Subscription _changes;
    std::vector<bool> _firstLoads;
    zrv::AudioManager* _audio = nullptr;
    zrv::LocationsManager* _manager = nullptr;
};

TEST_F(LocationsManagerTest, StartUpGivesEveryTemplateANewRecord) {
    EXPECT_EQ(RecordNames(*_portfolio), (std::vector<std::string>{"A", "B"}));
    for (const auto& map : _portfolio->Maps()) {
        // Compares the contents and not the pointers: start-up must leave a record equal to a
        // fresh one of that name.
        EXPECT_EQ(*map, *zrv::MapToken::CreateNew(map->MapName));
    }
    EXPECT_EQ(RecordNames(*Reloaded()), (std::vector<std::string>{"A", "B"}));
    // Start-up prepares records but loads no track.
    EXPECT_EQ(_manager->CurrentLocation(), nullptr);
}

TEST_F(LocationsManagerTest, FirstLoadCreatesTheTrackMarksItOpenedAndAnnouncesIt) {
    _manager->LoadLocation("A");

    zrv::Location* a = _manager->CurrentLocation();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->LocationName, "A");
    EXPECT_EQ(a->GetGameObject().Parent(), &_manager->GetGameObject());
    EXPECT_TRUE(a->GetGameObject().IsActiveInHierarchy());
    // Pointer equality matters here: a change made through the track's MapData is a change to the
    // record that gets saved.
    EXPECT_EQ(a->MapData, _portfolio->GetMapData("A")) << "the portfolio's own record";
    EXPECT_EQ(a->MapData->RewardLevel, 1);
    EXPECT_EQ(a->MapData->CarsLevel, 1);
    EXPECT_EQ(a->MapData->DurabilityLevel, 1);
    EXPECT_EQ(a->MapData->SpeedLevel, 1);
    EXPECT_TRUE(a->MapData->IsEverOpenedByPlayer);
    // The cameras were created active, so loading must have switched them off.
    for (engine::Camera* camera : a->Cameras) {
        EXPECT_FALSE(camera->GetGameObject().IsActiveSelf());
    }
    EXPECT_EQ(_portfolio->LastOpenedLocation(), "A");
    EXPECT_EQ(_firstLoads, std::vector<bool>{true});
    EXPECT_EQ(_audioBackend.CurrentMusic(), "MusicA");

    // Reading back from disk shows that the opened mark and the last opened name were saved and
    // not just held in memory.
    const auto reloaded = Reloaded();
    EXPECT_EQ(reloaded->LastOpenedLocation(), "A");
    ASSERT_NE(reloaded->GetMapData("A"), nullptr);
    EXPECT_TRUE(reloaded->GetMapData("A")->IsEverOpenedByPlayer);
    EXPECT_FALSE(reloaded->GetMapData("B")->IsEverOpenedByPlayer);
}

TEST_F(LocationsManagerTest, ExistingRecordIsKeptAndUsed) {
    // The manager is already awake with a record for A; a saved upgrade level there must survive.
    _portfolio->GetMapData("A")->SpeedLevel = 7;
    _manager->LoadLocation("A");
    EXPECT_EQ(_manager->CurrentLocation()->MapData->SpeedLevel, 7);
    // Loading must neither copy nor replace the record, or later upgrades would go to the wrong
    // object.
    EXPECT_EQ(_manager->CurrentLocation()->MapData, _portfolio->GetMapData("A"));
}

TEST_F(LocationsManagerTest, SwitchingPutsTheTrackAwayAndGoingBackReusesIt) {
    _manager->LoadLocation("A");
    zrv::Location* a = _manager->CurrentLocation();
    // A vehicle with a body and a driving logic that suspends it the way the game's does.
    engine::GameObject& car = _scene.CreateObject("Car");
    car.AddComponent<engine::Rigidbody>(500.0f);
    _scene.CreateObject("Body", &car).AddComponent<engine::BoxCollider>(engine::Vector3{1.8f, 0.8f, 4.0f});
    car.AddComponent<zrv_test::TestVehicleAI>();
    TestVehicle& vehicle = car.AddComponent<TestVehicle>();
    // The car is a separate object in the scene and not a child of the track, so hiding the track
    // would not hide it. The manager can reach it only through this list.
    a->ActiveVehicles.push_back(&vehicle);

    _manager->LoadLocation("B");
    EXPECT_EQ(_audioBackend.CurrentMusic(), "MusicB");
    zrv::Location* b = _manager->CurrentLocation();
    ASSERT_NE(b, nullptr);
    // The old track is kept and switched off, not destroyed, which is why the pointer a can still
    // be used below.
    EXPECT_NE(b, a);
    EXPECT_EQ(b->LocationName, "B");
    EXPECT_FALSE(a->GetGameObject().IsActiveSelf());
    EXPECT_TRUE(vehicle.IsSuspended());
    EXPECT_FALSE(car.IsActiveSelf());
    EXPECT_EQ(_portfolio->LastOpenedLocation(), "B");
    // Each record appears once however often it was stored.
    EXPECT_EQ(RecordNames(*_portfolio), (std::vector<std::string>{"A", "B"}));

    _manager->LoadLocation("A");
    // Going back must give the same object, with its list of vehicles intact; that list is how the
    // car gets resumed.
    EXPECT_EQ(_manager->CurrentLocation(), a);
    EXPECT_TRUE(a->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(b->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(vehicle.IsSuspended());
    EXPECT_TRUE(car.IsActiveSelf());
    EXPECT_EQ(_manager->GetGameObject().ChildCount(), 2u) << "no second copy of A";
    // The flag is about the track and not the session: A and B are new once each, and the return
    // to A is not.
    EXPECT_EQ(_firstLoads, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(_audioBackend.CurrentMusic(), "MusicA");
    // Three loads give three starts, so returning to A starts its music again.
    EXPECT_EQ(_audioBackend.MusicStartCount(), 3);
    EXPECT_EQ(Reloaded()->LastOpenedLocation(), "A");
}

TEST_F(LocationsManagerTest, UnknownNameIsLoggedAfterPuttingTheCurrentTrackAway) {
    _manager->LoadLocation("A");
    zrv::Location* a = _manager->CurrentLocation();
    // The capture has to exist before the load, or the error would be missed.
    engine::LogCapture log;

    _manager->LoadLocation("a");  // names compare exactly

    EXPECT_TRUE(log.Contains("There is no map with name a"));
    EXPECT_EQ(log.ErrorCount(), 1u);
    // After a failed load the current location still points to A, although A is now switched off.
    // Callers must not read a non-null result as an active track.
    EXPECT_EQ(_manager->CurrentLocation(), a);
    EXPECT_FALSE(a->GetGameObject().IsActiveSelf());
    EXPECT_EQ(_firstLoads, std::vector<bool>{true});
    EXPECT_EQ(_portfolio->LastOpenedLocation(), "A");
    // A failed load must not leave a record behind for the unknown name.
    EXPECT_EQ(_portfolio->GetMapData("a"), nullptr);
}

TEST_F(LocationsManagerTest, LocationIndexIsThePositionOfTheFirstTemplateOfThatName) {
    // This second A lands at index 2, so a result of 0 shows that the search stops at the first
    // match.
    _manager->Locations.push_back(SmallTrack("A"));
    EXPECT_EQ(_manager->GetLocationIndex("A"), 0);
    EXPECT_EQ(_manager->GetLocationIndex("B"), 1);
    // A name that matches no template gives -1.
    EXPECT_EQ(_manager->GetLocationIndex("C"), -1);
    EXPECT_EQ(_manager->GetLocationIndex(""), -1);
}

TEST_F(LocationsManagerTest, ProgressIsTheLevelsOverTheirMaxima) {
    // Shipped maxima: 20 cars + 99 reward + 99 durability + 99 speed = 317.
    EXPECT_FLOAT_EQ(_manager->GetLocationProgress("A"), 4.0f / 317.0f);

    const auto record = _portfolio->GetMapData("B");
    // 20 + 3 * 99 = 317, so the ratio is exactly 1. The record is shared with the portfolio, so
    // the manager sees these values without a save.
    record->CarsLevel = 20;
    record->RewardLevel = record->DurabilityLevel = record->SpeedLevel = 99;
    EXPECT_FLOAT_EQ(_manager->GetLocationProgress("B"), 1.0f);
    // Levels near the int range add up without overflowing, and the bar stays full.
    record->CarsLevel = record->RewardLevel = record->DurabilityLevel = record->SpeedLevel =
        std::numeric_limits<int>::max();
    // Four times the largest int does not fit in an int, so the sum needs a wider type, and the
    // ratio is capped at 1.
    EXPECT_FLOAT_EQ(_manager->GetLocationProgress("B"), 1.0f);

    // A track without a record gets a new one, saved.
    EXPECT_FLOAT_EQ(_manager->GetLocationProgress("Elsewhere"), 4.0f / 317.0f);
    // Asking for progress is not a pure read: it adds a record for a name that has none, even one
    // without a template.
    EXPECT_NE(Reloaded()->GetMapData("Elsewhere"), nullptr);
}

}  // namespace
