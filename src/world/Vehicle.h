#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/VehicleType.h"
#include "engine/EngineFwd.h"
#include "engine/pool/IPoolable.h"
#include "engine/reactive/DisposableBag.h"
#include "engine/scene/Component.h"
#include "world/VehicleSpawnData.h"

namespace zrv {

class IVehicleAI;
class IVehicleGameServices;
class Location;
struct BoosterStateChangedSignal;

// The game side of a computer-driven vehicle: hit points and collision damage, death and the return to
// its pool, the player's tap, the body's look and the vehicle's bookkeeping. The physical driving is its
// IVehicleAI's, which it owns and calls. Pooled: a life runs from OnSpawned to OnDespawned, and everything
// a life starts lives in its disposable bag. Main thread only.
class Vehicle : public engine::Component, public engine::IPoolable<VehicleSpawnData> {
  public:
    static constexpr float ON_START_SECONDS = 3.0f;
    static constexpr float TAP_COOLDOWN_SECONDS = 3.0f;
    static constexpr float DESPAWN_DELAY_SECONDS = 5.0f;
    // Below this height a vehicle has fallen off the world.
    static constexpr float FALL_HEIGHT = -10.0f;
    // Slower than this (m/s) a tapped vehicle counts as stuck.
    static constexpr float STUCK_VELOCITY = 3.0f;
    static constexpr int TYRE_COUNT = 6;

    // The template's references and values (scene data, set by the template builder). Effect objects are
    // shown or hidden as a whole; any of them may be absent.
    struct Parts {
        float MaxHp = 100.0f;
        // 0 to 3 spin with wheels 0 to 3; 4 and 5 are the steering pivots of wheels 0 and 1.
        std::vector<engine::Transform*> Tyres;
        std::vector<engine::TrailRenderer*> Trails;
        engine::MeshFilter* BodyMeshFilter = nullptr;
        // The alternative body meshes (colours); none or at least two, all distinct.
        std::vector<std::string> BodyMeshes;
        std::string DefaultMaterial;
        std::string InvulnerableMaterial;
        std::string DeadMaterial;
        engine::GameObject* ShieldIcon = nullptr;
        engine::GameObject* TapBoostEffect = nullptr;
        engine::GameObject* BoosterBoostEffect = nullptr;
        engine::GameObject* SmokeLightEffect = nullptr;
        engine::GameObject* SmokeMediumEffect = nullptr;
        engine::GameObject* SmokeHeavyEffect = nullptr;
        engine::GameObject* CollisionEffect = nullptr;
        engine::GameObject* DestroyEffect = nullptr;
    };

    ~Vehicle() override;

    // The kind of vehicle; each subclass names its own.
    virtual zrv::VehicleType VehicleType() const = 0;

    void InjectDependencies(engine::Container& container) override;
    void Construct(engine::SignalBus& signalBus, IVehicleGameServices& services,
                   engine::Scheduler& scheduler);
    void SetParts(Parts parts);
    const Parts& GetParts() const { return _parts; }

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    void OnSpawned(const VehicleSpawnData& vehicleData, engine::IObjectPool& pool) override;
    void OnDespawned() override;

    // Called by the locations when the shown location changes.
    void SetSuspended(bool isSuspended);
    // Refreshes the speed cap and the durability; at spawn and after speed or durability upgrades.
    void UpdatePerformance();
    void TakeDamage(float damage);
    // The player tapped near the vehicle: a boost, or a return to the track when it is stuck.
    void OnTap();
    // Back on the track with the invulnerable look until the AI says it is vulnerable again; nothing
    // while already invulnerable. `byPlayer` fires VehicleRescuedSignal: the player's rescues (the
    // statistics, the tutorial's rescue step) do not count the driving logic giving up on a dead end.
    void ReturnToTrack(bool byPlayer);

    IVehicleAI& AI() const { return *_ai; }
    zrv::Location* Location() const { return _location; }
    [[nodiscard]] bool IsAlive() const { return _isAlive; }
    [[nodiscard]] bool IsSuspended() const { return _isSuspended; }
    [[nodiscard]] bool IsOnStart() const { return _isOnStart; }
    int32_t CurrentMeshIndex() const { return _currentMeshIndex; }
    float CurrentHp() const { return _currentHp; }
    float Durability() const { return _durability; }
    [[nodiscard]] bool IsTapCooldown() const { return _isTapCooldown; }

  protected:
    Vehicle() = default;

  private:
    void SetVisual(const VehicleSpawnData& vehicleData);
    void AnimateTyres(float dt);
    void CheckFall();
    void Die();
    void OnBoosterStateChanged(const BoosterStateChangedSignal& signal);
    [[nodiscard]] bool IsDurabilityBoosterActive() const;
    void SetBodyMaterial(const std::string& material);
    void SetTrailsEnabled(bool enabled);
    engine::Scheduler& GetScheduler() const;

    static void Show(engine::GameObject* effect);
    static void Hide(engine::GameObject* effect);

    IVehicleAI* _ai = nullptr;
    Parts _parts;
    engine::SignalBus* _signalBus = nullptr;
    IVehicleGameServices* _services = nullptr;
    engine::Scheduler* _scheduler = nullptr;

    float _currentHp = 0.0f;
    float _durability = 0.0f;
    zrv::Location* _location = nullptr;
    bool _isAlive = false;
    bool _isSuspended = false;
    bool _isOnStart = false;
    int32_t _currentMeshIndex = -1;
    bool _isTapCooldown = false;
    engine::MeshRenderer* _meshRenderer = nullptr;
    engine::DisposableBag _disposables;
    // Apart from the bag: a long life taps again and again, and the bag would keep every fired timer.
    engine::Subscription _tapCooldown;
    engine::Subscription _boosterSubscription;
    engine::IObjectPool* _pool = nullptr;
};

}  // namespace zrv
