#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "common/VehicleType.h"
#include "engine/EngineFwd.h"
#include "engine/math/Vector3.h"
#include "engine/physics/NearbyObjects.h"
#include "engine/physics/RaycastHit.h"
#include "engine/reactive/DisposableBag.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"
#include "world/IVehicleAI.h"
#include "world/Path.h"
#include "world/VehicleDescription.h"
#include "world/WheelState.h"

namespace zrv {

class IVehicleGameServices;
class Node;
class Vehicle;
struct VehicleSpawnData;

// Drives one vehicle round its track's path. Every fixed step, while the vehicle is alive and not
// suspended: steer the front wheels towards the current waypoint (full lock when it lies behind; with
// four-probe obstacle avoidance on the lap), switch the driven wheels' torque on or off against the speed
// cap, advance to the next waypoint once the current one is near, and probe for ground under the
// vehicle. A joining car waits short of its path's merge while the merge box holds another vehicle; a
// car that has stood nose to a barrier or a car for a while backs out, and after a few fruitless tries
// it is returned to the track. On request it boosts, returns a stuck vehicle to the track with a spell
// of invulnerability, and throws a dead one.
//
// The step does at most five ray queries (four probes and the ground; a standing car adds one ahead per
// spell of standing, a back-out one behind) and, near the merge, one box query, and allocates nothing:
// masks and the box-query buffer are made at spawn and the waypoint lists and merge zone are fetched once
// per spawn. Timers and retries live in a disposable bag that despawn cancels. The owning Vehicle drives
// the life through IVehicleAI: OnSpawned, SetSuspended, Die and OnDespawned as its own life goes; the AI
// keeps its own alive and suspended flags from those calls rather than reading the Vehicle, and calls it
// only to give up on a dead end (Vehicle::ReturnToTrack). Main thread only.
class VehicleAI : public engine::Component, public IVehicleAI {
  public:
    // Wheel radius (m) × revolutions per minute → km/h (2π · 60 / 1000).
    static constexpr float WHEEL_SPEED_CONSTANT = 0.37699112f;
    static constexpr int MAX_MOTORIZED_WHEELS = 4;
    static constexpr int COLLIDING_VEHICLES_CAPACITY = 50;

    // A wheel's speed in whole km/h, halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
    static float WheelSpeed(float radius, float rpm);

    explicit VehicleAI(const VehicleDriveTuning& tuning = {});
    ~VehicleAI() override;

    // The driving hook of VehicleTemplateBuilder: adds the AI to a vehicle copy built from `description`,
    // with the copy's body, "Body" collider and renderer (the spawn box) and wheels, bound to its Vehicle.
    static VehicleAI& AddTo(engine::GameObject& root, const VehicleDescription& description);

    void InjectDependencies(engine::Container& container) override;
    void Construct(engine::SignalBus& signalBus, IVehicleGameServices& services,
                   engine::Scheduler& scheduler);

    // The vehicle this AI drives (the field of its boost signal) and its type (its balance row).
    void Bind(Vehicle* vehicle, VehicleType vehicleType);
    // The template's parts: the body, its collider, the wheels in their fixed order (0 and 1 steered, the
    // first MotorizedWheels driven; wheel 0's radius stands for all) and the renderer whose world bounding
    // box must be clear of other vehicles before a returned vehicle is vulnerable again.
    void SetParts(engine::Rigidbody& body, engine::Collider& bodyCollider,
                  std::vector<engine::WheelCollider*> wheels, const engine::MeshRenderer& spawnBounds);

    // Resets the AI for a new life on `vehicleData.Path`, heading for waypoint `vehicleData.PathNode`
    // (clamped into its list), with the body at rest.
    void OnSpawned(const VehicleSpawnData& vehicleData) override;
    // Cancels every timer and retry of the life.
    void OnDespawned() override;
    // true: keeps the body's velocity and deactivates the object; false: activates it and gives the
    // velocity back. The angular velocity is neither kept nor cleared.
    void SetSuspended(bool isSuspended) override;
    // Speed cap = MaxSpeed × the game's speed coefficient × the last reached waypoint's factor.
    void UpdateValues() override;
    // Doubles the torque and multiplies the cap by the type's boost factor for its boost time, then calls
    // `onBoostFinished`. Ignored while a boost runs. Without a usable balance row nothing is boosted and
    // `onBoostFinished` is called at once.
    void Boost(std::function<void()> onBoostFinished) override;
    // Puts the vehicle 2 m above the waypoint before the current one, facing the current one, stopped,
    // with its body collider off; after 2 to 3 s, and then every frame until no other vehicle is in the
    // spawn box, it becomes vulnerable again and calls `onBecomeVulnerable`. Ignored when dead.
    void ReturnToTrack(std::function<void()> onBecomeVulnerable) override;
    // Throws the body up and spins it (unless it lies on its roof) and turns the body collider off; the
    // step does nothing from then on.
    void Die() override;

    // Wheel collider `index` (0 and 1 are the steered wheels), or null when there is none.
    engine::WheelCollider* GetWheel(int index) const override {
        return index >= 0 && index < WheelCount() ? _wheelColliders[index] : nullptr;
    }
    int WheelCount() const { return static_cast<int>(_wheelColliders.size()); }
    // Speed of the body, m/s.
    float Velocity() const override;

    [[nodiscard]] bool IsOnGround() const override { return _isOnGround; }
    [[nodiscard]] bool IsInvulnerable() const override { return _isInvulnerable; }
    int32_t CurrentNode() const override { return _currentNode; }
    [[nodiscard]] bool IsOnStartingPath() const override { return _isOnStartingPath; }
    [[nodiscard]] bool IsOnBoost() const { return _isOnBoost; }
    // Waiting, braked, short of the merge for the lap to clear (not stuck).
    [[nodiscard]] bool IsHolding() const override { return _isHolding; }
    // Reversing away from what stopped it.
    [[nodiscard]] bool IsBackingOut() const { return _isBackingOut; }
    // Back-outs since the last waypoint or return.
    int BackOutTries() const { return _backOutTries; }
    float CurrentMaxSpeed() const { return _currentMaxSpeed; }
    float CurrentTorque() const { return _torque; }
    WheelState GetWheelState(int index) const { return _wheelStates[index]; }
    const VehicleDriveTuning& Tuning() const { return _settings; }

    void FixedUpdate(float dt) override;

  private:
    const std::vector<Node*>& CurrentList() const { return _isOnStartingPath ? _startingNodes : _nodes; }
    Node* CurrentTarget() const;
    engine::PhysicsWorld& World();
    int DrivenWheelCount() const;

    void UpdateSteering(float dt);
    // The angle the rules want before avoidance: the target's share of the lock, full lock when behind.
    float TargetSteering() const;
    float AvoidObstacles(float desired);
    void UpdateAcceleration();
    // Holds or releases the car at its path's merge; true while it holds.
    bool UpdateMergeHold();
    // Times a car standing still with something close ahead: backs it out, or returns it after the tries.
    void UpdateStuck(float dt);
    // What stands just ahead of a car that has stood still: nothing, something it must back away from, or
    // a car it queues behind on the lead-in.
    enum class Ahead { Clear, Blocked, Queued };
    [[nodiscard]] Ahead LookAhead();
    [[nodiscard]] bool IsBlockedBehind();
    // A ray along forward × `direction` (±1) reaching `length` past that face of the bounds.
    bool ProbeFromBounds(float direction, float length, engine::RaycastHit& hit);
    void StartBackOut();
    void StepBackOut(float dt);
    void EndBackOut();
    void SetBrakes(float torque);
    // Stops holding and backing out, with the driven wheels Free and the brakes off.
    void ResetRecovery();
    void CheckWaypoint();
    bool HasPassed(const Node& target, const engine::Vector3& position) const;
    void CheckGround();
    void TryBecomeVulnerable();
    static float GetRandomForce(float mass);

    VehicleDriveTuning _settings;

    // Template parts.
    engine::Rigidbody* _rigidBody = nullptr;
    engine::Collider* _bodyCollider = nullptr;
    std::vector<engine::WheelCollider*> _wheelColliders;
    const engine::MeshRenderer* _spawnBounds = nullptr;

    // The vehicle and the game.
    Vehicle* _vehicle = nullptr;
    VehicleType _vehicleType = VehicleType::Undefined;
    IVehicleGameServices* _services = nullptr;
    engine::SignalBus* _signalBus = nullptr;
    engine::Scheduler* _scheduler = nullptr;
    engine::PhysicsWorld* _world = nullptr;

    // The life.
    bool _isAlive = false;
    bool _isSuspended = false;
    bool _isOnGround = false;
    bool _isInvulnerable = false;
    bool _isOnStartingPath = false;
    bool _isOnBoost = false;
    bool _isHolding = false;
    bool _isBackingOut = false;
    int32_t _currentNode = 0;
    // Physics seconds spent nearly still (not holding), and in the current back-out.
    float _stuckSeconds = 0.0f;
    float _backOutSeconds = 0.0f;
    float _backOutSteer = 0.0f;
    int _backOutTries = 0;
    engine::Vector3 _backOutStart{};
    std::optional<Path::MergeZone> _mergeZone;
    float _torque;
    float _currentMaxSpeed = 0.0f;
    float _nodeSpeedModifier = 1.0f;
    float _boostSpeedModifier = 1.0f;
    engine::Vector3 _velocity{};
    std::array<WheelState, MAX_MOTORIZED_WHEELS> _wheelStates{};
    std::vector<Node*> _nodes;
    std::vector<Node*> _startingNodes;
    std::array<engine::Collider*, COLLIDING_VEHICLES_CAPACITY> _collidingVehicles{};
    // What stands near the side probes, and near the spawn box while waiting for it to clear, kept from one
    // step to the next.
    engine::NearbyObjects _sideProbeNearby;
    engine::NearbyObjects _spawnBoxNearby;
    uint32_t _groundLayerMask = 0;
    uint32_t _vehiclesLayerMask = 0;
    std::function<void()> _onBoostFinished;
    std::function<void()> _onBecomeVulnerable;
    engine::Subscription _vulnerabilityRetry;
    // Apart from the bag, which would keep every fired timer of a long life: a boost ends before the
    // next one starts, and a return's invulnerability before the next return.
    engine::Subscription _boostTimer;
    engine::Subscription _invulnerabilityTimer;
    engine::DisposableBag _disposables;
};

}  // namespace zrv
