/*
 * Runs the vehicle manager against a fake set of locations and checks when it spawns, restores,
 * counts and saves vehicles. Each test first sets the target count in CarsLevel and the current
 * track, then creates the manager, then advances simulated frames and reads the track's
 * ActiveVehicles list. The order matters because the manager already makes its first spawn or
 * restore attempt while it is being created. Time is counted in frames, so the durations are
 * chosen to fall just before or just after a two-second spawn cooldown ends.
 */
#include "world/VehiclesManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "support/FakeLocations.h"
#include "support/WorldTestSupport.h"
#include "world/VehicleSignals.h"

namespace zrv_test {
namespace {

using engine::Vector3;
using Track = FakeLocations::Track;

// Holds two tracks, with _track as the current one unless a test switches. The manager is not
// created in SetUp, so each test can prepare levels, saved vehicles or obstacles beforehand.
class VehiclesManagerTest : public WorldFixture {
  protected:
    void Bind(engine::Container& container) override {
        container.BindInstance<zrv::IVehicleLocations>(_locations);
    }
    void SetUp() override {
        // The base set-up has to come first, since the bus and the scene are used right after it.
        WorldFixture::SetUp();
        _destroyed.Listen(Bus());
        engine::GameObject& spawn = GetScene().CreateObject("Spawn Point");
        // The 30 degree yaw is there so a test can tell that a spawned vehicle takes the rotation
        // of the spawn point and not just its position.
        spawn.GetTransform().SetPositionAndRotation({0.0f, 0.1f, 0.0f},
                                                    engine::Quaternion::Euler(0.0f, 30.0f, 0.0f));
        _track = &_locations.AddTrack(spawn);
        engine::GameObject& otherSpawn = GetScene().CreateObject("Other Spawn Point");
        // 150 m away from the first spawn point, so vehicles at one track stay clear of the 10 m
        // spawn zone of the other.
        otherSpawn.GetTransform().SetPosition({0.0f, 0.1f, 150.0f});
        _other = &_locations.AddTrack(otherSpawn, zrv::VehicleType::Bolide);
        _locations.SetCurrent(_track);
    }

    void CreateManager() { _manager = GetContainer().Instantiate<zrv::VehiclesManager>(); }

    // Parks every vehicle of the track far from its spawn point, as driving away would.
    void ClearSpawnZone(Track& track) {
        for (size_t i = 0; i < track.ActiveVehicles.size(); ++i) {
            engine::GameObject& object = track.ActiveVehicles[i]->GetGameObject();
            // Vehicle 0 lands 40 m along x from the spawn point, vehicle 1 at 48 m, vehicle 2 at
            // 56 m, so they leave the zone without being stacked on each other.
            object.GetTransform().SetPosition(track.SpawnPoint->GetTransform().Position() +
                                              Vector3{40.0f + 8.0f * static_cast<float>(i), 0.0f, 0.0f});
        }
    }
    // Frames in which the track's vehicles keep leaving the spawn zone.
    void DriveAway(float seconds, Track& track) {
        // Adding 0.5 before the cast rounds to the nearest whole number of frames, so a quotient
        // slightly below an integer does not lose a frame. Clearing before each frame moves a
        // vehicle spawned in the previous one, which would otherwise block the next spawn.
        for (int i = 0; i < static_cast<int>(seconds / DT + 0.5f); ++i) {
            ClearSpawnZone(track);
            Frames(1);
        }
    }
    static TestVehicleAI& AI(zrv::Vehicle& v) { return *v.GetGameObject().GetComponent<TestVehicleAI>(); }

    FakeLocations _locations;
    Track* _track = nullptr;
    Track* _other = nullptr;
    // Declared after _locations, so it is destroyed before the locations it works on.
    std::unique_ptr<zrv::VehiclesManager> _manager;
    SignalRecorder<zrv::VehicleDestroyedSignal> _destroyed;
};

TEST_F(VehiclesManagerTest, FirstVisitSpawnsAtTheSpawnPointOnTheStartingPath) {
    Services().CarsLevel = 1;
    CreateManager();
    // No frame has run yet: the first vehicle comes from creating the manager.
    ASSERT_EQ(_track->ActiveVehicles.size(), 1u);
    zrv::Vehicle& vehicle = *_track->ActiveVehicles[0];
    EXPECT_EQ(vehicle.VehicleType(), zrv::VehicleType::Car);
    EXPECT_EQ(vehicle.Location(), FakeLocations::Handle(*_track));
    EXPECT_EQ(vehicle.GetGameObject().GetTransform().Position(), (Vector3{0.0f, 0.1f, 0.0f}));
    EXPECT_NEAR(vehicle.GetGameObject().GetTransform().EulerAngles().y, 30.0f, 1e-3f);
    EXPECT_TRUE(AI(vehicle).IsOnStartingPath());
    EXPECT_EQ(AI(vehicle).CurrentNode(), 0);
    EXPECT_EQ(_manager->LastSpawnedVehicle(), &vehicle);
    EXPECT_TRUE(_manager->IsCooldown());
}

TEST_F(VehiclesManagerTest, RaisingTheCarsLevelSpawnsOneNowAndOneTwoSecondsLater) {
    Services().CarsLevel = 3;
    CreateManager();
    DriveAway(7.0f, *_track);  // spawns at 0, 2 and 4 s; the cooldown is over
    ASSERT_EQ(_track->ActiveVehicles.size(), 3u);

    Services().CarsLevel = 5;
    DriveAway(0.04f, *_track);
    EXPECT_EQ(_track->ActiveVehicles.size(), 4u);
    // 0.04 s and 1.9 s make 1.94 s since the fourth spawn, still inside the cooldown. The next 0.2
    // s passes the two-second mark and brings the fifth.
    DriveAway(1.9f, *_track);
    EXPECT_EQ(_track->ActiveVehicles.size(), 4u);
    DriveAway(0.2f, *_track);
    EXPECT_EQ(_track->ActiveVehicles.size(), 5u);
    DriveAway(4.0f, *_track);
    EXPECT_EQ(_track->ActiveVehicles.size(), 5u);
    // Neighbours never share a body colour.
    for (size_t i = 1; i < _track->ActiveVehicles.size(); ++i) {
        EXPECT_NE(_track->ActiveVehicles[i]->CurrentMeshIndex(),
                  _track->ActiveVehicles[i - 1]->CurrentMeshIndex());
    }
}

TEST_F(VehiclesManagerTest, PoolsGrowBeyondTheirInitialSize) {
    Services().CarsLevel = 5;
    CreateManager();
    // Five spawns, two seconds apart, fall at 0, 2, 4, 6 and 8 s.
    DriveAway(10.0f, *_track);
    EXPECT_EQ(_track->ActiveVehicles.size(), 5u);
    auto& pool = GetContainer().Resolve<zrv::Car::CarPool>();
    EXPECT_EQ(pool.Size(), 5u);
    EXPECT_GT(pool.Size(), INITIAL_POOL_SIZE);
    EXPECT_EQ(pool.ActiveCount(), 5u);
}

TEST_F(VehiclesManagerTest, ABlockedSpawnZoneWaitsUntilItIsClear) {
    Services().CarsLevel = 1;
    engine::GameObject& blocker = CreateBlocker({6.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f});  // inside 10 m
    Frames(1);
    CreateManager();
    Seconds(3.0f);
    EXPECT_TRUE(_track->ActiveVehicles.empty());
    // A blocked attempt does not start the cooldown, which is why a vehicle can appear in the very
    // frame the zone clears.
    EXPECT_FALSE(_manager->IsCooldown());

    blocker.GetTransform().SetPosition({10.5f, 1.0f, 0.0f});  // its near face at 9.5 m: still inside
    Seconds(1.0f);
    EXPECT_TRUE(_track->ActiveVehicles.empty());
    // The box is 2 m wide, so its near face is now at 11.5 m, beyond the 10 m zone.
    blocker.GetTransform().SetPosition({12.5f, 1.0f, 0.0f});
    Frames(1);  // the step of this frame moves the box; the retry after it finds the zone clear
    EXPECT_EQ(_track->ActiveVehicles.size(), 1u);
}

TEST_F(VehiclesManagerTest, EverySavedVehicleIsRestoredWhateverTheTarget) {
    std::vector<zrv::VehicleToken> saved;
    for (int i = 0; i < 7; ++i) {
        zrv::VehicleToken token;
        token.PositionX = 30.0f + 8.0f * static_cast<float>(i);
        token.PositionY = 0.2f;
        token.PositionZ = 5.0f;
        token.RotationY = 90.0f;
        token.NextWaypointIndex = i;
        token.IsOnStartingPath = i == 0;
        saved.push_back(token);
    }
    _track->SavedVehicles = saved;
    // Seven saved vehicles against a target of five: the target limits new spawns only, so no
    // restored vehicle is dropped or removed later.
    Services().CarsLevel = 5;
    CreateManager();

    ASSERT_EQ(_track->ActiveVehicles.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        zrv::Vehicle& v = *_track->ActiveVehicles[static_cast<size_t>(i)];
        EXPECT_EQ(v.GetGameObject().GetTransform().Position().x, saved[static_cast<size_t>(i)].PositionX);
        EXPECT_NEAR(v.GetGameObject().GetTransform().EulerAngles().y, 90.0f, 1e-3f);
        EXPECT_EQ(AI(v).CurrentNode(), i);
        EXPECT_EQ(AI(v).IsOnStartingPath(), i == 0);
    }
    Seconds(3.0f);
    EXPECT_EQ(_track->ActiveVehicles.size(), 7u);

    // Three die: four remain, under the target of five, so one more is spawned.
    for (int i = 0; i < 3; ++i) {
        _track->ActiveVehicles[static_cast<size_t>(i)]->TakeDamage(1000.0f);
    }
    // A killed vehicle stays in the list for a while, so the wait has to cover its removal as well
    // as the replacement spawn. The restored vehicles stand at least 30 m out, so the zone is
    // clear without DriveAway.
    Seconds(5.1f);
    EXPECT_EQ(_destroyed.Fired.size(), 3u);
    EXPECT_EQ(_track->ActiveVehicles.size(), 5u);
    Seconds(3.0f);
    EXPECT_EQ(_track->ActiveVehicles.size(), 5u);
}

TEST_F(VehiclesManagerTest, RestoreOnlyOnAFirstLoadAndIntoAnEmptyLocation) {
    // With a target of zero, every vehicle counted below must come from a restore.
    Services().CarsLevel = 0;
    _locations.SetCurrent(nullptr);
    CreateManager();
    _other->SavedVehicles = std::vector<zrv::VehicleToken>(2);
    _locations.SetCurrent(_other);

    Bus().Fire(zrv::LocationChangedSignal{false});
    EXPECT_TRUE(_other->ActiveVehicles.empty());
    Bus().Fire(zrv::LocationChangedSignal{true});
    ASSERT_EQ(_other->ActiveVehicles.size(), 2u);
    // The type comes from the track; the tokens here are default ones.
    EXPECT_EQ(_other->ActiveVehicles[0]->VehicleType(), zrv::VehicleType::Bolide);
    Bus().Fire(zrv::LocationChangedSignal{true});
    EXPECT_EQ(_other->ActiveVehicles.size(), 2u) << "a location that holds vehicles is not restored again";
}

TEST_F(VehiclesManagerTest, AVehicleOfAnotherLocationLeavesItsOwnListAndTheCurrentOneIsRefilled) {
    Services().CarsLevel = 1;
    _locations.SetCurrent(_other);
    CreateManager();
    ASSERT_EQ(_other->ActiveVehicles.size(), 1u);
    zrv::Vehicle* away = _other->ActiveVehicles[0];

    _locations.SetCurrent(_track);
    // The spawn on the other track started the cooldown, which carries over to this one. It ends
    // at 2 s, and that of the new vehicle at 4 s, so 4.2 s leaves the manager ready to spawn at
    // once.
    DriveAway(4.2f, *_track);  // one spawn at 2 s; its cooldown is over
    ASSERT_EQ(_track->ActiveVehicles.size(), 1u);
    Services().CarsLevel = 2;
    away->TakeDamage(1000.0f);
    DriveAway(0.04f, *_track);
    EXPECT_EQ(_track->ActiveVehicles.size(), 2u) << "the level change spawns on the current location";
    DriveAway(5.2f, *_track);
    EXPECT_TRUE(_other->ActiveVehicles.empty());
    // Still two: the vehicle lost on the other track does not count against this one.
    EXPECT_EQ(_track->ActiveVehicles.size(), 2u);
}

TEST_F(VehiclesManagerTest, NoLocationYetIsRetriedEveryFrame) {
    Services().CarsLevel = 1;
    _locations.SetCurrent(nullptr);
    CreateManager();
    Frames(5);
    _locations.SetCurrent(_track);
    // One frame is enough only because the frames without a location started no cooldown.
    Frames(1);
    EXPECT_EQ(_track->ActiveVehicles.size(), 1u);
}

TEST_F(VehiclesManagerTest, PauseWritesTheCurrentLocationsVehicles) {
    Services().CarsLevel = 2;
    CreateManager();
    DriveAway(2.1f, *_track);
    ASSERT_EQ(_track->ActiveVehicles.size(), 2u);
    zrv::Vehicle& first = *_track->ActiveVehicles[0];
    zrv::Vehicle& second = *_track->ActiveVehicles[1];
    first.GetGameObject().GetTransform().SetPositionAndRotation(
        {12.0f, 0.5f, -3.0f}, engine::Quaternion::Euler(10.0f, 250.0f, 5.0f));
    AI(first).Node = 4;
    AI(first).OnStartingPath = false;
    second.TakeDamage(1000.0f);  // dying vehicles are written too

    // The tokens are checked with no frame in between, so the save must happen while the signal is
    // being fired.
    Bus().Fire(zrv::GamePausedSignal{});
    ASSERT_TRUE(_track->SavedVehicles.has_value());
    ASSERT_EQ(_track->SavedVehicles->size(), 2u);
    const zrv::VehicleToken& token = (*_track->SavedVehicles)[0];
    EXPECT_EQ(token.PositionX, 12.0f);
    EXPECT_EQ(token.PositionY, 0.5f);
    EXPECT_EQ(token.PositionZ, -3.0f);
    EXPECT_NEAR(token.RotationY, 250.0f, 1e-3f);
    EXPECT_EQ(token.NextWaypointIndex, 4);
    EXPECT_FALSE(token.IsOnStartingPath);
    EXPECT_TRUE((*_track->SavedVehicles)[1].IsOnStartingPath);
    // One update covers the whole list, not one per vehicle.
    EXPECT_EQ(_track->MapDataUpdates, 1);
    EXPECT_FALSE(_other->SavedVehicles.has_value());
}

TEST_F(VehiclesManagerTest, AnUndefinedVehicleTypeLogsAndSpawnsNothing) {
    // Capturing must begin before the manager is created, as the first failed attempt is logged
    // there.
    engine::LogCapture log;
    _track->Type = zrv::VehicleType::Undefined;
    Services().CarsLevel = 1;
    CreateManager();
    EXPECT_TRUE(log.Contains("There is no vehicle with type Undefined"));
    EXPECT_TRUE(_track->ActiveVehicles.empty());
    EXPECT_EQ(_manager->LastSpawnedVehicle(), nullptr);
    EXPECT_TRUE(_manager->IsCooldown());
    Seconds(2.1f);
    // The failed attempt still starts the cooldown, so there is one message at creation and one at
    // 2 s instead of one per frame.
    EXPECT_EQ(log.Count("There is no vehicle with type Undefined"), 2u);
}

}  // namespace
}  // namespace zrv_test
