#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "common/Signals.h"
#include "engine/core/Engine.h"
#include "engine/di/Container.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/reactive/DisposableBag.h"
#include "engine/scene/Component.h"
#include "engine/signals/SignalBus.h"
#include "world/IVehicleAI.h"
#include "world/IVehicleGameServices.h"
#include "world/VehicleDescription.h"
#include "world/VehicleSpawnData.h"

namespace zrv_test {

// A plain driving logic over the vehicle's real body: enough physics for the vehicle's own rules (speed,
// ground contact, the body collider going off and on) and a record of what the vehicle asked of it.
class TestVehicleAI : public engine::Component, public zrv::IVehicleAI {
  public:
    static constexpr float BOOST_SECONDS = 3.0f;
    static constexpr float RETURN_SECONDS = 2.0f;

    void InjectDependencies(engine::Container& container) override;
    void Awake() override;
    void FixedUpdate(float dt) override;

    void OnSpawned(const zrv::VehicleSpawnData& vehicleData) override;
    void OnDespawned() override;
    void SetSuspended(bool isSuspended) override;
    void UpdateValues() override { ++UpdateValuesCalls; }
    void Boost(std::function<void()> onBoostFinished) override;
    void ReturnToTrack(std::function<void()> onBecomeVulnerable) override;
    void Die() override;
    engine::WheelCollider* GetWheel(int index) const override;
    float Velocity() const override;
    bool IsOnGround() const override { return _isOnGround; }
    bool IsInvulnerable() const override { return _isInvulnerable; }
    int32_t CurrentNode() const override { return Node; }
    bool IsOnStartingPath() const override { return OnStartingPath; }

    engine::Rigidbody& Body() const { return *_body; }

    int UpdateValuesCalls = 0;
    int BoostCalls = 0;
    int ReturnCalls = 0;
    int DieCalls = 0;
    int SpawnCalls = 0;
    int DespawnCalls = 0;
    int32_t Node = 0;
    bool OnStartingPath = false;

  private:
    engine::Scheduler* _scheduler = nullptr;
    engine::Rigidbody* _body = nullptr;
    engine::Collider* _bodyCollider = nullptr;
    std::vector<engine::WheelCollider*> _wheels;
    bool _isOnGround = false;
    bool _isInvulnerable = false;
    bool _isOnBoost = false;
    engine::Vector3 _velocity{};
    engine::DisposableBag _disposables;
};

// The economy side, with values a test sets.
class FakeGameServices : public zrv::IVehicleGameServices {
  public:
    void UpdateUpgradeValues() override { ++UpgradeRefreshes; }
    float GetActualDurabilityValue() const override { return Durability; }
    float ActualVehicleSpeedCoefficient() const override { return SpeedCoefficient; }
    int32_t ActualCarsLevel() const override { return CarsLevel; }
    float BoosterRemainingSeconds(zrv::BoosterType type) const override {
        switch (type) {
            case zrv::BoosterType::Durability:
                return DurabilitySeconds;
            case zrv::BoosterType::Experience:
                return ExperienceSeconds;
            default:
                return 0.0f;
        }
    }
    void PlaySpeedBoostSound() override { ++SpeedBoostSounds; }

    float Durability = 100.0f;
    float SpeedCoefficient = 1.0f;
    int32_t CarsLevel = 1;
    float DurabilitySeconds = 0.0f;
    float ExperienceSeconds = 0.0f;
    int UpgradeRefreshes = 0;
    int SpeedBoostSounds = 0;
};

// Records every firing of one signal.
template <typename S>
struct SignalRecorder {
    std::vector<S> Fired;
    engine::Subscription Handle;
    void Listen(engine::SignalBus& bus) {
        Handle = bus.Subscribe<S>([this](const S& s) { Fired.push_back(s); });
    }
};

// The shipped description of `type` (asserts that it ships).
zrv::VehicleDescription ShippedDescription(zrv::VehicleType type);

// An engine with one scene: flat "Terrain" ground at height 0, a container with the engine (its
// scheduler and pointer), the signal bus, the fake game services and one pool plus factory per vehicle type,
// built from the shipped templates with TestVehicleAI as their driving logic. Frames step the whole loop
// (fixed step, ticks, timers).
class WorldFixture : public ::testing::Test {
  public:
    static constexpr float DT = 0.02f;
    static constexpr size_t INITIAL_POOL_SIZE = 2;

    void SetUp() override;
    void TearDown() override;

    engine::Scene& GetScene() const { return *_scene; }
    engine::Container& GetContainer() const { return *_container; }
    engine::SignalBus& Bus() const { return *_bus; }
    FakeGameServices& Services() { return _services; }
    engine::Engine& GetEngine() { return _engine; }

    void Frames(int count);
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / DT + 0.5f)); }

    // A static box on the "Vehicles" layer (something in the way of a spawn).
    engine::GameObject& CreateBlocker(const engine::Vector3& position, const engine::Vector3& size);

  protected:
    // Extra bindings a test needs before the container initialises.
    virtual void Bind(engine::Container& /*container*/) {}

  private:
    engine::Engine _engine;
    FakeGameServices _services;
    engine::Scene* _scene = nullptr;
    engine::Container* _container = nullptr;
    engine::SignalBus* _bus = nullptr;
};

}  // namespace zrv_test
