/*
 * Exercises one pooled vehicle life from spawn to despawn, using a Car driven by a test AI inside
 * a simulated world. Each test takes a car from the factory, acts on it directly or through bus
 * signals, then advances time with Seconds or Frames and reads back health, effects, materials and
 * AI call counts. Timed rules are checked from both sides, just before and just after the limit.
 * The pool can hand the same car out again, so tests that spawn in a loop despawn it after each
 * round, and some compare counters as differences.
 */
#include "world/Vehicle.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "balance/GameBalanceConfig.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "support/WorldTestSupport.h"
#include "world/Car.h"
#include "world/VehicleSignals.h"

namespace zrv_test {
namespace {

using engine::Vector3;
using zrv::Car;
using zrv::Vehicle;

// Holds the pool, the factory and two signal recorders for each test. The recorders keep adding up
// for the whole test, so a test with several cars must compare sizes before and after.
class VehicleTest : public WorldFixture {
  protected:
    void SetUp() override {
        // The base set-up comes first because the container and bus used below belong to the world
        // it prepares.
        WorldFixture::SetUp();
        _pool = &GetContainer().Resolve<Car::CarPool>();
        _factory = &GetContainer().Resolve<Car::Factory>();
        _destroyed.Listen(Bus());
        _rescued.Listen(Bus());
        // With base 10 and coefficient 2, a collision at durability 100 costs exactly 10 health,
        // which the expected values below rely on.
        GameBalance().BaseCollisionDamage = 10.0f;
        GameBalance().CollisionDamageCoefficient = 2.0f;
    }

    static zrv::GameBalance& GameBalance() { return *zrv::GameBalanceConfig::Main(); }

    // A previousMesh of -1 rules out no body mesh, while an index from 0 up keeps that mesh from
    // being picked. Path node 3 is a nonzero value, so the spawn test can tell that it reached the
    // AI.
    Car& Spawn(const Vector3& position = {0.0f, 0.2f, 0.0f}, int previousMesh = -1) {
        zrv::VehicleSpawnData data;
        data.Position = position;
        data.Rotation = engine::Quaternion::Euler(0.0f, 90.0f, 0.0f);
        data.PreviousCarColorIndex = previousMesh;
        data.PathNode = 3;
        return _factory->Create(data);
    }
    // The component pointer is dereferenced unchecked, so the vehicle must carry a TestVehicleAI.
    static TestVehicleAI& AI(Vehicle& v) { return *v.GetGameObject().GetComponent<TestVehicleAI>(); }
    static bool IsShown(const engine::GameObject* effect) { return effect->IsActiveSelf(); }
    static const std::string& Material(const Vehicle& v) {
        return v.GetParts().BodyMeshFilter->GetGameObject().GetComponent<engine::MeshRenderer>()->Material();
    }
    // Calls the collision handler directly with an empty collision, so damage can be checked
    // without a physics step or a second body.
    static void Hit(Vehicle& v) { v.OnCollisionEnter(engine::Collision{}); }

    Car::CarPool* _pool = nullptr;
    Car::Factory* _factory = nullptr;
    SignalRecorder<zrv::VehicleDestroyedSignal> _destroyed;
    SignalRecorder<zrv::VehicleRescuedSignal> _rescued;
};

TEST_F(VehicleTest, SpawnStartsALifeInOrder) {
    Services().Durability = 64.0f;
    Car& car = Spawn({5.0f, 0.2f, 7.0f});
    TestVehicleAI& ai = AI(car);

    EXPECT_EQ(car.GetGameObject().Name(), "Car - " + std::to_string(car.GetGameObject().InstanceId()));
    EXPECT_EQ(car.VehicleType(), zrv::VehicleType::Car);
    EXPECT_TRUE(car.IsAlive());
    EXPECT_FALSE(car.IsSuspended());
    EXPECT_TRUE(car.IsOnStart());
    EXPECT_EQ(car.CurrentHp(), 100.0f);
    EXPECT_EQ(car.Durability(), 64.0f);
    EXPECT_EQ(ai.SpawnCalls, 1);
    EXPECT_EQ(ai.CurrentNode(), 3);
    // Once for the spawn, once for the speed-coefficient watch.
    EXPECT_EQ(ai.UpdateValuesCalls, 2);
    // Matches the two value updates above: each one also refreshes the upgrades.
    EXPECT_EQ(Services().UpgradeRefreshes, 2);
    EXPECT_EQ(car.GetGameObject().GetTransform().Position(), (Vector3{5.0f, 0.2f, 7.0f}));
    EXPECT_EQ(Material(car), "vehicle_paint");
    for (const engine::GameObject* effect :
         {car.GetParts().TapBoostEffect, car.GetParts().SmokeLightEffect, car.GetParts().SmokeHeavyEffect,
          car.GetParts().CollisionEffect, car.GetParts().DestroyEffect, car.GetParts().ShieldIcon}) {
        EXPECT_FALSE(IsShown(effect)) << effect->Name();
    }
    for (const engine::TrailRenderer* trail : car.GetParts().Trails) {
        EXPECT_TRUE(trail->IsEmitting());
    }

    // The start phase lasts about three seconds: still on at 2.9, over at 3.1.
    Seconds(2.9f);
    EXPECT_TRUE(car.IsOnStart());
    Seconds(0.2f);
    EXPECT_FALSE(car.IsOnStart());
}

TEST_F(VehicleTest, ShieldFollowsTheDurabilityBooster) {
    // Time left on the booster before the spawn is enough to show the shield from the first
    // moment, with no signal fired.
    Services().DurabilitySeconds = 12.0f;
    Car& car = Spawn();
    EXPECT_TRUE(IsShown(car.GetParts().ShieldIcon));

    // A signal for another booster type must leave the icon alone.
    Bus().Fire(zrv::BoosterStateChangedSignal{zrv::BoosterType::Speed, false});
    EXPECT_TRUE(IsShown(car.GetParts().ShieldIcon));
    // The service still reports 12 seconds here, so it is the flag in the signal that hides the
    // icon.
    Bus().Fire(zrv::BoosterStateChangedSignal{zrv::BoosterType::Durability, false});
    EXPECT_FALSE(IsShown(car.GetParts().ShieldIcon));
    Bus().Fire(zrv::BoosterStateChangedSignal{zrv::BoosterType::Durability, true});
    EXPECT_TRUE(IsShown(car.GetParts().ShieldIcon));
}

TEST_F(VehicleTest, CollisionDamageFollowsDurability) {
    // Worked through: durability 50 gives 10 + 20 * 0.5 = 20 damage, so 80 health. Durability 150
    // gives 0, and 200 gives -10, which lifts health to 110, so the starting 100 is no upper limit
    // either.
    struct Case {
        float Durability;
        float ExpectedHp;
    };
    // B = 10, C = 2: damage = 10 + 20 * (1 - D / 100); nothing clamps a negative damage.
    for (const Case c : {Case{100.0f, 90.0f}, Case{50.0f, 80.0f}, Case{1.0f, 70.2f}, Case{150.0f, 100.0f},
                         Case{200.0f, 110.0f}}) {
        Services().Durability = c.Durability;
        Car& car = Spawn();
        Hit(car);
        EXPECT_NEAR(car.CurrentHp(), c.ExpectedHp, 1e-4f) << "durability " << c.Durability;
        EXPECT_TRUE(IsShown(car.GetParts().CollisionEffect));
        _pool->Despawn(car);
    }
}

TEST_F(VehicleTest, NoDamageWhileTheDurabilityBoosterRunsButTheEffectPlays) {
    Services().DurabilitySeconds = 5.0f;
    Car& car = Spawn();
    // The booster blocks the health loss but not the rest of the collision handling, so the effect
    // still has to appear.
    Hit(car);
    EXPECT_EQ(car.CurrentHp(), 100.0f);
    EXPECT_TRUE(IsShown(car.GetParts().CollisionEffect));
}

TEST_F(VehicleTest, SmokeStagesAndDeathOnlyBelowZero) {
    struct Step {
        float Damage;
        bool Light, Medium, Heavy, Alive;
    };
    Car& car = Spawn();
    const Vehicle::Parts& p = car.GetParts();
    // Health runs 95, 90, 60, 30, 0 and then below zero. One smoke effect shows at a time, and it
    // changes on reaching 90, 60 and 30 exactly. At 0 the car is still alive; the last 0.5 kills
    // it, and the heavy smoke stays on.
    for (const Step s : {Step{5.0f, false, false, false, true}, Step{5.0f, true, false, false, true},
                         Step{30.0f, false, true, false, true}, Step{30.0f, false, false, true, true},
                         Step{30.0f, false, false, true, true}, Step{0.5f, false, false, true, false}}) {
        car.TakeDamage(s.Damage);
        SCOPED_TRACE("hp " + std::to_string(car.CurrentHp()));
        EXPECT_EQ(IsShown(p.SmokeLightEffect), s.Light);
        EXPECT_EQ(IsShown(p.SmokeMediumEffect), s.Medium);
        EXPECT_EQ(IsShown(p.SmokeHeavyEffect), s.Heavy);
        EXPECT_EQ(car.IsAlive(), s.Alive);
    }
}

TEST_F(VehicleTest, RealContactDamagesOnceAndWheelsDoNotCount) {
    Car& car = Spawn();
    Seconds(1.0f);  // settle on the wheels: ground contact is through the wheel rays only
    EXPECT_EQ(car.CurrentHp(), 100.0f);

    engine::GameObject& box = GetScene().CreateObject("Crate");
    // Dropped from three units above the car, so it lands on the body and not on the wheels.
    box.GetTransform().SetPosition(car.GetGameObject().GetTransform().Position() + Vector3{0.0f, 3.0f, 0.0f});
    box.AddComponent<engine::Rigidbody>(50.0f);
    box.AddComponent<engine::BoxCollider>(Vector3{1.0f, 1.0f, 1.0f});
    Seconds(1.5f);
    // One collision costs 10; if the resting crate were charged again, health would read 80 or
    // less.
    EXPECT_EQ(car.CurrentHp(), 90.0f);
}

TEST_F(VehicleTest, DeathThenDespawnAfterFiveSecondsWithOneSignal) {
    Car& car = Spawn();
    TestVehicleAI& ai = AI(car);
    // Taken while the car is out of the pool, so its return must raise the count by exactly one.
    const size_t freeBefore = _pool->FreeCount();
    car.TakeDamage(150.0f);

    EXPECT_FALSE(car.IsAlive());
    // 150 damage would leave -50, but a dead car reports zero.
    EXPECT_EQ(car.CurrentHp(), 0.0f);
    EXPECT_EQ(ai.DieCalls, 1);
    EXPECT_TRUE(IsShown(car.GetParts().DestroyEffect));
    EXPECT_FALSE(IsShown(car.GetParts().ShieldIcon));
    EXPECT_EQ(Material(car), "vehicle_burnt");
    for (const engine::TrailRenderer* trail : car.GetParts().Trails) {
        EXPECT_FALSE(trail->IsEmitting());
    }

    Seconds(4.9f);
    EXPECT_TRUE(_destroyed.Fired.empty());
    Seconds(0.2f);
    // An ASSERT, because the next line indexes the first entry and must not run on an empty list.
    ASSERT_EQ(_destroyed.Fired.size(), 1u);
    EXPECT_EQ(_destroyed.Fired[0].Vehicle, &car);
    EXPECT_EQ(_pool->FreeCount(), freeBefore + 1);
    EXPECT_EQ(ai.DespawnCalls, 1);
    EXPECT_FALSE(car.GetGameObject().IsActiveSelf());
}

TEST_F(VehicleTest, AFallenVehicleDiesAndIsRemovedOnceFiveSecondsAfterTheFirstDeath) {
    Car& car = Spawn({0.0f, -50.0f, 0.0f});  // under the ground: it keeps falling
    Frames(1);
    EXPECT_FALSE(car.IsAlive());
    Seconds(4.9f);
    EXPECT_TRUE(_destroyed.Fired.empty());
    EXPECT_GT(AI(car).DieCalls, 1);  // every frame below the line dies again
    Seconds(2.0f);
    // Repeated deaths must neither restart the countdown, which would leave no signal, nor start
    // one each, which could send several.
    EXPECT_EQ(_destroyed.Fired.size(), 1u);
    EXPECT_FALSE(car.GetGameObject().IsActiveSelf());
}

TEST_F(VehicleTest, TapBoostsAMovingVehicleAndReturnsAStuckOne) {
    struct Case {
        float Speed;
        bool IsBoosted;
    };
    // The limit is inclusive: at 3.0 the tap boosts, while at 2.9 the car counts as stuck, is
    // returned to the track and a rescue signal is sent.
    for (const Case c : {Case{2.9f, false}, Case{3.0f, true}}) {
        Car& car = Spawn();
        Frames(2);  // a ground probe
        TestVehicleAI& ai = AI(car);
        ai.Body().SetVelocity({c.Speed, 0.0f, 0.0f});
        // Counts may carry over from the previous round, so only the change caused by this tap is
        // compared.
        const int boostsBefore = ai.BoostCalls;
        const int returnsBefore = ai.ReturnCalls;
        const size_t rescuedBefore = _rescued.Fired.size();
        const int soundsBefore = Services().SpeedBoostSounds;
        car.OnTap();
        SCOPED_TRACE("speed " + std::to_string(c.Speed));
        EXPECT_EQ(ai.BoostCalls - boostsBefore, c.IsBoosted ? 1 : 0);
        EXPECT_EQ(ai.ReturnCalls - returnsBefore, c.IsBoosted ? 0 : 1);
        EXPECT_EQ(IsShown(car.GetParts().TapBoostEffect), c.IsBoosted);
        EXPECT_EQ(Services().SpeedBoostSounds - soundsBefore, c.IsBoosted ? 1 : 0);
        EXPECT_EQ(_rescued.Fired.size() - rescuedBefore, c.IsBoosted ? 0u : 1u);
        EXPECT_EQ(Material(car), c.IsBoosted ? "vehicle_paint" : "vehicle_ghost");
        _pool->Despawn(car);
    }
}

TEST_F(VehicleTest, EffectAndMaterialComeBackWhenTheBoostOrReturnEnds) {
    Car& boosted = Spawn({0.0f, 0.2f, 0.0f});
    Car& stuck = Spawn({20.0f, 0.2f, 0.0f});
    Frames(2);
    // Only this car gets speed; the other stands still, so the same tap sends it down the return
    // path.
    AI(boosted).Body().SetVelocity(boosted.GetGameObject().GetTransform().Forward() * 10.0f);
    boosted.OnTap();
    stuck.OnTap();
    // One wait covers both endings: the boost effect goes off and the ghost material changes back
    // to paint.
    Seconds(TestVehicleAI::BOOST_SECONDS + 0.1f);
    EXPECT_FALSE(IsShown(boosted.GetParts().TapBoostEffect));
    EXPECT_EQ(Material(stuck), "vehicle_paint");
}

TEST_F(VehicleTest, TapCooldownDeadAndInvulnerableVehicles) {
    Car& car = Spawn();
    TestVehicleAI& ai = AI(car);
    Frames(2);
    car.OnTap();  // standing still: returned
    EXPECT_EQ(ai.ReturnCalls, 1);
    car.OnTap();
    // The cooldown is about three seconds from the first tap; the ignored taps must not extend it,
    // since it is over at 3.1.
    Seconds(2.9f);
    car.OnTap();
    EXPECT_EQ(ai.ReturnCalls, 1) << "taps inside the cooldown do nothing";

    Seconds(0.2f);
    EXPECT_FALSE(car.IsTapCooldown());
    ai.ReturnToTrack(nullptr);  // a return still in progress
    // Read after the direct call above, so that call is not mistaken for one made by the tap.
    const int returns = ai.ReturnCalls;
    car.OnTap();
    // A tap during a return still uses up the cooldown, yet starts no second return and sends no
    // second rescue signal.
    EXPECT_TRUE(car.IsTapCooldown());
    EXPECT_EQ(ai.ReturnCalls, returns);
    EXPECT_EQ(_rescued.Fired.size(), 1u);

    // Lets the cooldown run out first, so the check below proves that a tap on a dead car does not
    // start a new one.
    Seconds(3.1f);
    car.TakeDamage(200.0f);
    car.OnTap();
    EXPECT_FALSE(car.IsTapCooldown());
    EXPECT_EQ(ai.ReturnCalls, returns);
}

TEST_F(VehicleTest, BodyMeshAvoidsThePreviousVehicles) {
    const std::vector<std::string>& meshes = ShippedDescription(zrv::VehicleType::Car).BodyMeshes;
    // With three or more meshes, ruling one out still leaves a real choice.
    ASSERT_GE(meshes.size(), 3u);
    // A fixed seed makes the 60 draws repeatable, so the test that each allowed mesh turns up
    // cannot fail by chance.
    engine::Random::Seed(7);
    std::set<int> seenAfterOne;
    std::set<int> seenAfterNone;
    for (int i = 0; i < 60; ++i) {
        Car& car = Spawn({0.0f, 0.2f, 0.0f}, 1);
        seenAfterOne.insert(car.CurrentMeshIndex());
        EXPECT_EQ(car.GetParts().BodyMeshFilter->Mesh(), meshes[static_cast<size_t>(car.CurrentMeshIndex())]);
        _pool->Despawn(car);
        Car& other = Spawn({0.0f, 0.2f, 0.0f}, -1);
        seenAfterNone.insert(other.CurrentMeshIndex());
        _pool->Despawn(other);
    }
    EXPECT_EQ(seenAfterOne.count(1), 0u);
    EXPECT_EQ(seenAfterOne.size(), meshes.size() - 1);
    EXPECT_EQ(seenAfterNone.size(), meshes.size());
}

TEST_F(VehicleTest, SpeedCoefficientChangeRefreshesTheSpeedCapAtOnce) {
    Car& car = Spawn();
    TestVehicleAI& ai = AI(car);
    Frames(3);
    const int calls = ai.UpdateValuesCalls;
    Services().SpeedCoefficient = 2.02f;
    // One frame is enough for the change to be noticed, and the three frames after it must add no
    // further update: the watch reacts to a change, not to the value.
    Frames(1);
    EXPECT_EQ(ai.UpdateValuesCalls, calls + 1);
    Frames(3);
    EXPECT_EQ(ai.UpdateValuesCalls, calls + 1);
}

TEST_F(VehicleTest, TyresSpinWithTheWheelsExceptWhileSuspended) {
    Car& car = Spawn();
    Seconds(0.5f);
    // Index 2 is a tyre that spins; index 4, used in later tests, is a pivot that turns with the
    // steering of wheel 0.
    engine::Transform& tyre = *car.GetParts().Tyres[2];
    AI(car).Body().SetVelocity(car.GetGameObject().GetTransform().Forward() * 10.0f);
    const engine::Quaternion before = tyre.LocalRotation();
    Frames(3);
    EXPECT_FALSE(tyre.LocalRotation() == before);

    car.SetSuspended(true);
    EXPECT_TRUE(car.IsSuspended());
    EXPECT_FALSE(car.GetGameObject().IsActiveSelf());
    const engine::Quaternion frozen = tyre.LocalRotation();
    Frames(3);
    EXPECT_TRUE(tyre.LocalRotation() == frozen);
    car.SetSuspended(false);
    EXPECT_TRUE(car.GetGameObject().IsActiveSelf());
}

TEST_F(VehicleTest, TyresHoldStillInASceneNobodyDraws) {
    // Both speed and steer angle are set below, so the tyre and the pivot would move if the scene
    // were drawn.
    GetScene().SetDrawn(false);
    Car& car = Spawn();
    AI(car).GetWheel(0)->SetSteerAngle(20.0f);
    AI(car).Body().SetVelocity(car.GetGameObject().GetTransform().Forward() * 10.0f);
    const engine::Quaternion tyre = car.GetParts().Tyres[2]->LocalRotation();
    const engine::Quaternion pivot = car.GetParts().Tyres[4]->LocalRotation();
    Frames(3);
    EXPECT_TRUE(car.GetParts().Tyres[2]->LocalRotation() == tyre);
    EXPECT_TRUE(car.GetParts().Tyres[4]->LocalRotation() == pivot);
}

TEST_F(VehicleTest, SteeringPivotsFollowTheSteerAngle) {
    Car& car = Spawn();
    AI(car).GetWheel(0)->SetSteerAngle(20.0f);
    Frames(1);
    EXPECT_NEAR(car.GetParts().Tyres[4]->LocalRotation().EulerAngles().y, 20.0f, 1e-3f);
}

TEST_F(VehicleTest, DespawnCancelsTheLifeAndClearsTrails) {
    Car& car = Spawn();
    // The tap must come before the fatal damage, because a dead car ignores taps and no cooldown
    // would be left to clear.
    car.OnTap();
    car.TakeDamage(150.0f);
    const uint32_t clears = car.GetParts().Trails.front()->ClearCount();
    _pool->Despawn(car);
    EXPECT_EQ(car.GetParts().Trails.front()->ClearCount(), clears + 1);
    // Longer than the five-second delay after death, so a surviving timer would have fired by now.
    Seconds(6.0f);
    EXPECT_TRUE(_destroyed.Fired.empty()) << "the despawn timer went with the life";
    EXPECT_EQ(Bus().SubscriberCount<zrv::BoosterStateChangedSignal>(), 0u);

    Car& again = Spawn();
    // Getting the same object back is what gives the next checks their meaning: leftover cooldown,
    // death or lost health would show here.
    EXPECT_EQ(&again, &car);
    EXPECT_FALSE(again.IsTapCooldown());
    EXPECT_TRUE(again.IsAlive());
    EXPECT_EQ(again.CurrentHp(), 100.0f);
}

}  // namespace
}  // namespace zrv_test
