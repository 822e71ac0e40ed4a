#include "world/VehicleAI.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "balance/VehiclesBalanceConfig.h"
#include "common/GameLayers.h"
#include "common/Signals.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/signals/SignalBus.h"
#include "engine/time/Scheduler.h"
#include "world/IVehicleGameServices.h"
#include "world/Node.h"
#include "world/Path.h"
#include "world/Vehicle.h"
#include "world/VehicleSignals.h"
#include "world/VehicleSpawnData.h"

namespace zrv {

using engine::Vector3;

namespace {

// Both limits are per unit of mass, since Die multiplies the drawn value by the body's mass: a
// mass of 1500 gives a force between 900000 and 1350000.
constexpr float THROW_MIN_FORCE = 600.0f;
constexpr float THROW_MAX_FORCE = 900.0f;
constexpr float THROW_SPIN_DELAY_SECONDS = 0.1f;
// Also per unit of mass; GetRandomForce applies the mass and a random direction.
constexpr float SPIN_MIN_TORQUE = 200000.0f;
constexpr float SPIN_MAX_TORQUE = 800000.0f;
constexpr float ROOF_PROBE_LENGTH = 10.0f;
// Die and CheckGround both raise the start of their ray by this much, so that it does not begin at
// or under the surface.
constexpr float PROBE_START_HEIGHT = 0.5f;
constexpr float RETURN_HEIGHT = 2.0f;
// These bound only the first wait. Invulnerability lasts longer when another vehicle still
// overlaps this one as the timer fires.
constexpr float MIN_INVULNERABLE_SECONDS = 2.0f;
constexpr float MAX_INVULNERABLE_SECONDS = 3.0f;

// The mend of a car that could never move again: nose to a barrier or a car, with its waypoint behind
// or beside it, it would push at full torque for ever.
// Slower than this (m/s) the car counts as standing; a car pushing into a wall creeps far below it.
constexpr float STUCK_SPEED = 0.5f;
// Standing this long (physics time) with something close ahead: back out. Long enough that a car
// pulling away from a standstill or nudged in traffic is never taken for stuck.
constexpr float STUCK_SECONDS = 1.5f;
// The probe ahead of the vehicle's bounds: only something this close (m) ahead blocks it.
constexpr float STUCK_PROBE_LENGTH = 2.5f;
// A back-out lasts this long at most, or until the car has moved this far: enough to swing the nose
// round at full lock without reversing into the traffic behind.
constexpr float BACK_OUT_SECONDS = 1.25f;
constexpr float BACK_OUT_DISTANCE = 3.0f;
// The probes ahead and behind start this far (m) inside the face of the bounds, within the body.
constexpr float PROBE_INSET = 0.5f;
// A back-out starts only with this much room behind the bounds (m), and stops when it closes.
constexpr float REAR_PROBE_LENGTH = 1.5f;
// A waypoint counts as passed, reached or not, once the car is beyond it within this distance (m).
constexpr float PASS_DISTANCE = 8.0f;
// Back-outs without a waypoint reached in between before the car is returned to the track.
constexpr int MAX_BACK_OUTS = 3;

// A joining car holds this far (m) from the merge's hold node, plus the distance it needs to stop: it
// must come to rest outside the node's reach, or reaching the node would commit it.
constexpr float HOLD_DISTANCE = 5.0f;
// The brakes of a holding car on each wheel (N·m), and the deceleration (m/s²) the hold counts on
// when it reckons the stopping distance (well under what the brakes and tyres give). Much harder brakes
// lock the wheels: the car slews on the slip road and joins the lap askew, and the crashes that follow
// wreck cars all round the lap.
constexpr float HOLD_BRAKE_TORQUE = 1000.0f;
constexpr float HOLD_DECELERATION = 6.0f;

}  // namespace

// The torque is held apart from the settings because a boost changes it, while the settings keep
// the value that OnSpawned restores.
VehicleAI::VehicleAI(const VehicleDriveTuning& tuning) : _settings(tuning), _torque(tuning.Torque) {
    _wheelStates.fill(WheelState::Free);
}

VehicleAI::~VehicleAI() = default;

// The Vehicle component has to be on the root before this call, because it is looked up here and
// bound for the signals. When a required part is lacking, the component is still returned but
// without parts, and FixedUpdate then does nothing because it finds no body.
VehicleAI& VehicleAI::AddTo(engine::GameObject& root, const VehicleDescription& description) {
    auto& ai = root.AddComponent<VehicleAI>(description.Drive);
    // The copy is still inactive here: take the parts by hierarchy order (the wheels are built front
    // left, front right, rear left, rear right; the body collider is the first collider under the root).
    std::vector<engine::WheelCollider*> wheels;
    // The argument true includes inactive objects in the search. The order found matters: wheel 0
    // leads the steering, wheels 0 and 1 are steered, and the driven wheels are counted from 0.
    root.GetComponentsInChildren(wheels, true);
    auto* collider = root.GetComponentInChildren<engine::Collider>(true);
    auto* body = root.GetComponent<engine::Rigidbody>();
    const engine::MeshRenderer* bounds =
        collider != nullptr ? collider->GetGameObject().GetComponent<engine::MeshRenderer>() : nullptr;
    if (body == nullptr || collider == nullptr || bounds == nullptr || wheels.empty()) {
        engine::Log::Error("Vehicle template {} lacks a body, body collider, renderer or wheels",
                           description.Name);
        return ai;
    }
    ai.SetParts(*body, *collider, std::move(wheels), *bounds);
    ai.Bind(root.GetComponent<Vehicle>(), description.Type);
    return ai;
}

void VehicleAI::InjectDependencies(engine::Container& container) {
    container.Call(this, &VehicleAI::Construct);
}

// Keeps only the addresses, so all three services must outlive this component. It has to run
// before any boost, return or death: those use the scheduler without a null check, while the
// signal bus and the services are checked.
void VehicleAI::Construct(engine::SignalBus& signalBus, IVehicleGameServices& services,
                          engine::Scheduler& scheduler) {
    _signalBus = &signalBus;
    _services = &services;
    _scheduler = &scheduler;
}

void VehicleAI::Bind(Vehicle* vehicle, VehicleType vehicleType) {
    _vehicle = vehicle;
    _vehicleType = vehicleType;
}

void VehicleAI::SetParts(engine::Rigidbody& body, engine::Collider& bodyCollider,
                         std::vector<engine::WheelCollider*> wheels,
                         const engine::MeshRenderer& spawnBounds) {
    _rigidBody = &body;
    _bodyCollider = &bodyCollider;
    _wheelColliders = std::move(wheels);
    _spawnBounds = &spawnBounds;
}

void VehicleAI::OnSpawned(const VehicleSpawnData& vehicleData) {
    _startingNodes =
        vehicleData.Path != nullptr ? vehicleData.Path->GetStartingNodes() : std::vector<Node*>{};
    _isOnStartingPath = vehicleData.IsOnStartingPath && !_startingNodes.empty();

    // Free means "torque 0": make the wheels say so, or a wheel left powered by the last life (with a
    // boost's doubled torque, say) would keep pushing while the new life is above its cap.
    _wheelStates.fill(WheelState::Free);
    for (int i = 0; i < DrivenWheelCount(); ++i) {
        _wheelColliders[i]->SetMotorTorque(0.0f);
    }

    _nodes = vehicleData.Path != nullptr ? vehicleData.Path->GetNodes() : std::vector<Node*>{};
    _mergeZone = vehicleData.Path != nullptr ? vehicleData.Path->GetMergeZone() : std::nullopt;
    // A pooled car never starts braked, backing out or counting the last life's tries.
    ResetRecovery();
    _backOutTries = 0;
    _groundLayerMask = GameLayers::TERRAIN_MASK;
    _vehiclesLayerMask = GameLayers::VEHICLES_MASK;
    if (_rigidBody != nullptr) {
        _rigidBody->SetCenterOfMass(_settings.CenterOfMass);
        // A pooled body keeps its motion through the pool: without this a new life would start with the
        // last one's death throw and spin and be flung off the track at its first ground contact.
        _rigidBody->SetVelocity(Vector3::Zero());
        _rigidBody->SetAngularVelocity(Vector3::Zero());
    }
    _collidingVehicles.fill(nullptr);

    _isOnBoost = false;
    _isInvulnerable = false;
    if (_bodyCollider != nullptr) {
        _bodyCollider->SetEnabled(true);
    }
    _nodeSpeedModifier = 1.0f;

    // A saved or given index may point past a list that has since changed: clamp it in.
    const auto count = static_cast<int>(CurrentList().size());
    _currentNode = count == 0 ? 0 : std::clamp(vehicleData.PathNode, 0, count - 1);

    _disposables.Dispose();
    _boostTimer.Dispose();
    _invulnerabilityTimer.Dispose();
    _vulnerabilityRetry.Dispose();
    _onBoostFinished = nullptr;
    _onBecomeVulnerable = nullptr;

    // A boost cut short by the last despawn never got to halve the torque back, and a velocity kept at
    // the last life's suspension belongs to that life.
    _torque = _settings.Torque;
    _velocity = Vector3::Zero();
    _isSuspended = false;
    _isAlive = true;
}

// Cancels what is pending. The boost and return callbacks are dropped without being called, so
// their owner cannot count on them to clean up after a despawn.
void VehicleAI::OnDespawned() {
    _isAlive = false;
    _vulnerabilityRetry.Dispose();
    _disposables.Dispose();
    _boostTimer.Dispose();
    _invulnerabilityTimer.Dispose();
    _onBoostFinished = nullptr;
    _onBecomeVulnerable = nullptr;
}

// Calls have to alternate. A second suspension in a row would save the velocity the first one had
// just zeroed, and a resume without a suspension would replace the current motion with an older
// velocity.
void VehicleAI::SetSuspended(bool isSuspended) {
    if (isSuspended) {
        if (_rigidBody != nullptr) {
            _velocity = _rigidBody->Velocity();
            _rigidBody->SetVelocity(Vector3::Zero());
        }
        _isSuspended = true;
        GetGameObject().SetActive(false);
    } else {
        _isSuspended = false;
        GetGameObject().SetActive(true);
        if (_rigidBody != nullptr) {
            _rigidBody->SetVelocity(_velocity);
        }
    }
}

// Works the cap out from the settings each time instead of scaling the old cap, so repeated calls
// do not compound. A top speed of 100, a coefficient of 1.2 and a node modifier of 0.5 give 60.
void VehicleAI::UpdateValues() {
    const float coefficient = _services != nullptr ? _services->ActualVehicleSpeedCoefficient() : 1.0f;
    _currentMaxSpeed = _settings.MaxSpeed * coefficient * _nodeSpeedModifier;
}

// Raises the speed cap and doubles the torque for the balance's boost time. Boosts do not stack: a
// call during a boost returns at once, and its callback is neither kept nor called.
void VehicleAI::Boost(std::function<void()> onBoostFinished) {
    if (_isOnBoost) {
        return;
    }
    VehiclesBalanceConfig* config = VehiclesBalanceConfig::Instance();
    const VehicleBalance* balance = config != nullptr ? config->GetById(ToString(_vehicleType)) : nullptr;
    // Written as a negated comparison so that NaN is refused along with zero and negative values;
    // the timer below divides by this modifier.
    if (balance == nullptr || !(balance->BoostSpeedModifier > 0.0f)) {
        // Nothing to boost with; still close what the caller opened for the boost.
        if (onBoostFinished) {
            onBoostFinished();
        }
        return;
    }
    _isOnBoost = true;
    // Kept in a field so that the timer divides by the very number used here.
    _boostSpeedModifier = balance->BoostSpeedModifier;
    _currentMaxSpeed = _currentMaxSpeed * _boostSpeedModifier;
    _torque = _torque * 2.0f;
    if (_signalBus != nullptr) {
        _signalBus->Fire(VehicleBoostedSignal{_vehicle});
    }
    _onBoostFinished = std::move(onBoostFinished);
    _boostTimer = _scheduler->After(balance->BoostSeconds, [this] {
        _currentMaxSpeed = _currentMaxSpeed / _boostSpeedModifier;
        // Halving exactly undoes the doubling above.
        _torque = _torque * 0.5f;
        _isOnBoost = false;
        // The flag is cleared and the callback taken out of its field before the call, so the
        // callback may itself start a new boost without having its state overwritten afterwards.
        if (auto finished = std::exchange(_onBoostFinished, nullptr)) {
            finished();
        }
    });
}

void VehicleAI::ReturnToTrack(std::function<void()> onBecomeVulnerable) {
    if (!_isAlive) {
        return;
    }
    engine::Log::Debug("Returning {} to track", GetGameObject().Name());

    engine::Transform& transform = GetGameObject().GetTransform();
    auto place = [&](const Node& at, const Node& facing) {
        const Vector3 position = at.Position() + Vector3::Up() * RETURN_HEIGHT;
        const Vector3 towards = facing.Position() - position;
        const engine::Quaternion rotation = towards.SqrMagnitude() > 1e-6f
                                                ? engine::Quaternion::LookRotation(towards, Vector3::Up())
                                                : transform.Rotation();
        transform.SetPositionAndRotation(position, rotation);
    };
    if (_isOnStartingPath && !_startingNodes.empty()) {
        // Still on the lead-in (the pit lane): back onto the lead-in, behind the waypoint it heads for. Put
        // on the lap instead, it would turn round there for its lead-in waypoint against the traffic.
        const int last = static_cast<int>(_startingNodes.size()) - 1;
        _currentNode = std::clamp(_currentNode, 0, last);
        if (_currentNode == 0 && last > 0) {
            _currentNode = 1;
        }
        place(*_startingNodes[std::max(_currentNode - 1, 0)], *_startingNodes[_currentNode]);
    } else if (!_nodes.empty()) {
        const int target = std::min(_currentNode, static_cast<int>(_nodes.size()) - 1);
        place(target == 0 ? *_nodes.back() : *_nodes[target - 1], *_nodes[target]);
    }
    if (_rigidBody != nullptr) {
        _rigidBody->SetVelocity(Vector3::Zero());
        _rigidBody->SetAngularVelocity(Vector3::Zero());
    }
    // Whatever it was doing where it stood (holding, backing out) stays there, and so do its tries.
    ResetRecovery();
    _backOutTries = 0;

    _isInvulnerable = true;
    if (_bodyCollider != nullptr) {
        _bodyCollider->SetEnabled(false);
    }
    _onBecomeVulnerable = std::move(onBecomeVulnerable);
    _vulnerabilityRetry.Dispose();
    _invulnerabilityTimer =
        _scheduler->After(engine::Random::RangeInclusive(MIN_INVULNERABLE_SECONDS, MAX_INVULNERABLE_SECONDS),
                          [this] { TryBecomeVulnerable(); });
}

void VehicleAI::TryBecomeVulnerable() {
    if (!_isAlive) {
        // A vehicle that died meanwhile keeps its body collider off and its dead look.
        _vulnerabilityRetry.Dispose();
        return;
    }
    const engine::Transform& transform = GetGameObject().GetTransform();
    // World bounding box of the spawn bounds: the renderer's local box carried into the world.
    const engine::Transform& boundsTransform =
        _spawnBounds != nullptr ? _spawnBounds->GetGameObject().GetTransform() : transform;
    const Vector3 center = _spawnBounds != nullptr ? _spawnBounds->BoundsCenter() : Vector3::Zero();
    const Vector3 half = (_spawnBounds != nullptr ? _spawnBounds->BoundsSize() : Vector3::Zero()) * 0.5f;
    Vector3 low{};
    Vector3 high{};
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 local =
            center + Vector3{(corner & 1) != 0 ? half.x : -half.x, (corner & 2) != 0 ? half.y : -half.y,
                             (corner & 4) != 0 ? half.z : -half.z};
        const Vector3 world = boundsTransform.TransformPoint(local);
        if (corner == 0) {
            low = high = world;
        } else {
            low = {std::min(low.x, world.x), std::min(low.y, world.y), std::min(low.z, world.z)};
            high = {std::max(high.x, world.x), std::max(high.y, world.y), std::max(high.z, world.z)};
        }
    }
    const engine::Quaternion orientation = _bodyCollider != nullptr
                                               ? _bodyCollider->GetGameObject().GetTransform().Rotation()
                                               : transform.Rotation();
    const int found = World().OverlapBox((low + high) * 0.5f, (high - low) * 0.5f, orientation,
                                         std::span<engine::Collider*>(_collidingVehicles), _vehiclesLayerMask,
                                         &_spawnBoxNearby);
    // Only other vehicles count: a second collider of this body would otherwise keep it waiting for ever.
    const bool isBlocked =
        std::any_of(_collidingVehicles.begin(), _collidingVehicles.begin() + found,
                    [this](const engine::Collider* c) { return c->AttachedRigidbody() != _rigidBody; });
    if (isBlocked) {
        if (!_vulnerabilityRetry.IsActive()) {
            _vulnerabilityRetry = _scheduler->EveryFrame([this](float) { TryBecomeVulnerable(); });
        }
        return;
    }
    _vulnerabilityRetry.Dispose();
    _isInvulnerable = false;
    if (_bodyCollider != nullptr) {
        _bodyCollider->SetEnabled(true);
    }
    if (auto vulnerable = std::exchange(_onBecomeVulnerable, nullptr)) {
        vulnerable();
    }
}

void VehicleAI::Die() {
    // Dying again (a dead car fallen off the world dies every frame): one throw per death, or the body
    // would be flung up again every frame with a new spin timer each time.
    const bool wasAlive = std::exchange(_isAlive, false);
    if (!wasAlive) {
        if (_bodyCollider != nullptr) {
            _bodyCollider->SetEnabled(false);
        }
        return;
    }
    const engine::Transform& transform = GetGameObject().GetTransform();
    const Vector3 origin = transform.Position() + Vector3::Up() * PROBE_START_HEIGHT;
    const bool isOnRoof = World().Raycast(origin, transform.Up(), ROOF_PROBE_LENGTH, _groundLayerMask);
    if (!isOnRoof && _rigidBody != nullptr) {
        _rigidBody->SetVelocity(Vector3::Zero());
        _rigidBody->AddForce(Vector3::Up() * (_rigidBody->Mass() * engine::Random::RangeInclusive(
                                                                       THROW_MIN_FORCE, THROW_MAX_FORCE)));
        _disposables += _scheduler->After(THROW_SPIN_DELAY_SECONDS, [this] {
            const float mass = _rigidBody->Mass();
            const float yaw = GetRandomForce(mass);
            const float roll = GetRandomForce(mass);
            _rigidBody->AddTorque({0.0f, yaw, roll});
        });
    }
    if (_bodyCollider != nullptr) {
        _bodyCollider->SetEnabled(false);
    }
}

// Returns a torque of random size and direction, scaled by mass so that heavy and light vehicles
// spin alike. For a mass of 2 the size lies between 400000 and 1600000, with either sign equally
// likely.
float VehicleAI::GetRandomForce(float mass) {
    const float magnitude = engine::Random::RangeInclusive(SPIN_MIN_TORQUE, SPIN_MAX_TORQUE);
    const float sign = engine::Random::Value01() < 0.5f ? 1.0f : -1.0f;
    return magnitude * sign * mass;
}

// Turns wheel revolutions into a whole-number speed, to be compared with the speed cap. A product
// of 2.5 becomes 2 and one of 3.5 becomes 4.
float VehicleAI::WheelSpeed(float radius, float rpm) {
    // nearbyint rounds in the current mode, which is the default round-half-to-even.
    return std::nearbyint(radius * rpm * WHEEL_SPEED_CONSTANT);
}

float VehicleAI::Velocity() const {
    return _rigidBody != nullptr ? _rigidBody->Velocity().Magnitude() : 0.0f;
}

void VehicleAI::FixedUpdate(float dt) {
    if (!_isAlive || _isSuspended || _rigidBody == nullptr || _wheelColliders.empty()) {
        return;
    }
    UpdateSteering(dt);
    if (_isBackingOut) {
        StepBackOut(dt);
    } else if (!UpdateMergeHold()) {
        UpdateAcceleration();
    }
    CheckWaypoint();
    CheckGround();
    UpdateStuck(dt);
}

// Null means there is nothing to drive to: UpdateSteering then aims straight ahead and
// CheckWaypoint leaves the index alone.
Node* VehicleAI::CurrentTarget() const {
    const std::vector<Node*>& list = CurrentList();
    return _currentNode >= 0 && _currentNode < static_cast<int>(list.size()) ? list[_currentNode] : nullptr;
}

// Looked up on first use and then kept, so the component must stay in the same scene.
engine::PhysicsWorld& VehicleAI::World() {
    if (_world == nullptr) {
        _world = &engine::PhysicsWorld::Of(GetScene());
    }
    return *_world;
}

// Keeps loops within both the wheel list and the fixed array of wheel states. A setting of 4 on a
// vehicle with 2 wheels gives 2.
int VehicleAI::DrivenWheelCount() const {
    return std::clamp(_settings.MotorizedWheels, 0,
                      std::min(MAX_MOTORIZED_WHEELS, static_cast<int>(_wheelColliders.size())));
}

float VehicleAI::TargetSteering() const {
    const Node* target = CurrentTarget();
    if (target == nullptr) {
        return 0.0f;
    }
    const Vector3 local = GetGameObject().GetTransform().InverseTransformPoint(target->Position());
    if (local.z < 0.0f) {
        // Behind: the x share would be near 0 right behind, and a car would drive away from its target.
        return local.x >= 0.0f ? _settings.Steering : -_settings.Steering;
    }
    return local.Normalized().x * _settings.Steering;
}

void VehicleAI::UpdateSteering(float dt) {
    float desired = _isBackingOut ? _backOutSteer : TargetSteering();
    if (_settings.AvoidObstacles && !_isOnStartingPath && !_isInvulnerable && !_isBackingOut) {
        desired = AvoidObstacles(desired);
    }
    desired = std::clamp(desired, -_settings.Steering, _settings.Steering);

    engine::WheelCollider& lead = *_wheelColliders[0];
    const float current = lead.SteerAngle();
    const float maxChange = dt * _settings.SteeringSpeed;
    const float gap = desired - current;
    const float angle = std::abs(gap) <= maxChange ? desired : current + std::copysign(maxChange, gap);
    const int steered = std::min(2, static_cast<int>(_wheelColliders.size()));
    for (int i = 0; i < steered; ++i) {
        _wheelColliders[i]->SetSteerAngle(angle);
    }
}

float VehicleAI::AvoidObstacles(float desired) {
    const engine::Transform& transform = GetGameObject().GetTransform();
    const Vector3 position = transform.Position();
    const Vector3 forward = transform.Forward();
    const Vector3 right = transform.Right();
    const Vector3 ahead = position + Vector3::Up() + forward * 2.0f;
    const Vector3 leftSensor = ahead - right;
    const Vector3 rightSensor = ahead + right;
    engine::PhysicsWorld& world = World();

    // Only cars block ahead: their boxes are tested directly, without a walk of the world.
    bool isLeftBlocked = false;
    bool isRightBlocked = false;
    world.RaycastBoxesPair(leftSensor, rightSensor, forward, _settings.ObstacleDetectionDistance,
                           isLeftBlocked, isRightBlocked, _vehiclesLayerMask);
    const float halfTurn = 0.5f * _settings.Steering;
    if (isLeftBlocked && isRightBlocked) {
        float sign = 0.0f;
        if (desired != 0.0f) {
            sign = desired > 0.0f ? 1.0f : -1.0f;
        } else {
            sign = engine::Random::Value01() < 0.5f ? 1.0f : -1.0f;
        }
        desired = sign * halfTurn;
    } else if (isLeftBlocked) {
        desired = halfTurn;
    } else if (isRightBlocked) {
        desired = desired > halfTurn ? halfTurn : -halfTurn;
    }

    // Side probes see everything that ray queries see: walls, barriers and vehicles alike.
    bool isLeftSideBlocked = false;
    bool isRightSideBlocked = false;
    world.RaycastPair(leftSensor, -right, rightSensor, right, _settings.SideInterval, isLeftSideBlocked,
                      isRightSideBlocked, engine::Layers::DEFAULT_QUERY_LAYERS, &_sideProbeNearby);
    const float sideTurn = _settings.Steering * _settings.SideIntervalAvoidingRatio;
    if (isLeftSideBlocked && !isRightSideBlocked) {
        desired += sideTurn;
    } else if (isRightSideBlocked && !isLeftSideBlocked) {
        desired -= sideTurn;
    }
    return desired;
}

// Powers each driven wheel while its own speed is under the cap and the body is not above its top
// velocity; otherwise its torque is 0, so it rolls freely and is not braked. The torque is written
// only when a wheel changes state, so the stored states must match what the wheels hold. Wheel 0's
// radius serves for all driven wheels.
void VehicleAI::UpdateAcceleration() {
    const float radius = _wheelColliders[0]->Radius();
    const bool isBelowTopSpeed = _rigidBody->Velocity().Magnitude() <= _settings.MaxMagnitude;
    for (int i = 0; i < DrivenWheelCount(); ++i) {
        engine::WheelCollider& wheel = *_wheelColliders[i];
        const float speed = WheelSpeed(radius, wheel.Rpm());
        if (speed < _currentMaxSpeed && isBelowTopSpeed) {
            if (_wheelStates[i] != WheelState::Powered) {
                wheel.SetMotorTorque(_torque);
                _wheelStates[i] = WheelState::Powered;
            }
        } else if (_wheelStates[i] != WheelState::Free) {
            wheel.SetMotorTorque(0.0f);
            _wheelStates[i] = WheelState::Free;
        }
    }
}

bool VehicleAI::UpdateMergeHold() {
    bool isBlocked = false;
    const Node* target = CurrentTarget();
    if (_mergeZone && _isOnStartingPath && _currentNode == _mergeZone->HoldNode && target != nullptr) {
        const float speed = _rigidBody->Velocity().Magnitude();
        const float reach = HOLD_DISTANCE + speed * speed / (2.0f * HOLD_DECELERATION);
        const Vector3 position = GetGameObject().GetTransform().Position();
        // Once holding, it keeps checking until it goes: braking shrinks the stopping distance, and the car
        // would otherwise let go as soon as it slowed and brake again a step later.
        if (_isHolding || Vector3::Distance(position, target->Position()) < reach) {
            const int found =
                World().OverlapBox(_mergeZone->Centre, _mergeZone->HalfExtents, _mergeZone->Rotation,
                                   std::span<engine::Collider*>(_collidingVehicles), _vehiclesLayerMask);
            isBlocked = std::any_of(
                _collidingVehicles.begin(), _collidingVehicles.begin() + found,
                [this](const engine::Collider* c) { return c->AttachedRigidbody() != _rigidBody; });
        }
    }
    if (isBlocked && !_isHolding) {
        _isHolding = true;
        for (int i = 0; i < DrivenWheelCount(); ++i) {
            _wheelColliders[i]->SetMotorTorque(0.0f);
            _wheelStates[i] = WheelState::Free;
        }
        SetBrakes(HOLD_BRAKE_TORQUE);
    } else if (!isBlocked && _isHolding) {
        // The wheels are Free: the speed-cap rule powers them again in this very step.
        _isHolding = false;
        SetBrakes(0.0f);
    }
    return _isHolding;
}

void VehicleAI::UpdateStuck(float dt) {
    if (_isBackingOut || _isHolding || _isInvulnerable || !(Velocity() < STUCK_SPEED)) {
        _stuckSeconds = 0.0f;
        return;
    }
    _stuckSeconds += dt;
    if (_stuckSeconds < STUCK_SECONDS) {
        return;
    }
    // One probe per spell of standing. Queued behind a car that waits at the merge, it waits too. Blocked
    // ahead, it backs out. Standing still with nothing ahead, and not waiting, it is caught some other way
    // (perched on a barrier, on its side, wedged from the sides): no back-out frees it, but the spell
    // counts as a try all the same.
    _stuckSeconds = 0.0f;
    const Ahead ahead = LookAhead();
    if (ahead == Ahead::Queued) {
        return;
    }
    if (_backOutTries < MAX_BACK_OUTS) {
        // Boxed in from behind too: the try counts, but reversing would only ram the car behind.
        ++_backOutTries;
        if (ahead == Ahead::Blocked && !IsBlockedBehind()) {
            StartBackOut();
        }
        return;
    }
    // Boxed in for good: back on the track the way a tap would put it, without counting as a rescue.
    _backOutTries = 0;
    if (_vehicle != nullptr) {
        _vehicle->ReturnToTrack(false);
    } else {
        ReturnToTrack(nullptr);
    }
}

VehicleAI::Ahead VehicleAI::LookAhead() {
    engine::RaycastHit hit;
    if (!ProbeFromBounds(1.0f, STUCK_PROBE_LENGTH, hit)) {
        return Ahead::Clear;
    }
    // Queued on the lead-in behind a car that waits at the merge (or behind one queued there).
    const engine::Rigidbody* other =
        hit.HitCollider != nullptr ? hit.HitCollider->AttachedRigidbody() : nullptr;
    const VehicleAI* otherAI = other != nullptr ? other->GetGameObject().GetComponent<VehicleAI>() : nullptr;
    const bool isQueued =
        otherAI != nullptr && (otherAI->IsHolding() || (_isOnStartingPath && otherAI->IsOnStartingPath()));
    return isQueued ? Ahead::Queued : Ahead::Blocked;
}

bool VehicleAI::IsBlockedBehind() {
    engine::RaycastHit hit;
    return ProbeFromBounds(-1.0f, REAR_PROBE_LENGTH, hit);
}

bool VehicleAI::ProbeFromBounds(float direction, float length, engine::RaycastHit& hit) {
    const engine::Transform& transform = GetGameObject().GetTransform();
    const engine::Transform& boundsTransform =
        _spawnBounds != nullptr ? _spawnBounds->GetGameObject().GetTransform() : transform;
    const Vector3 centre = _spawnBounds != nullptr ? _spawnBounds->BoundsCenter() : Vector3::Zero();
    const float face = _spawnBounds != nullptr ? _spawnBounds->BoundsSize().z * 0.5f : 0.0f;
    // From inside its own body, which a ray leaving a box does not hit; from the face itself the ray
    // would start inside a car pressed against this one, and miss it.
    const float start = std::max(face - PROBE_INSET, 0.0f);
    const Vector3 origin = boundsTransform.TransformPoint(centre + Vector3{0.0f, 0.0f, start * direction});
    return World().Raycast(origin, transform.Forward() * direction, hit, length + (face - start));
}

void VehicleAI::StartBackOut() {
    _isBackingOut = true;
    _backOutSeconds = 0.0f;
    _backOutStart = GetGameObject().GetTransform().Position();
    // Reversing with the wheels turned away from where it wants to go swings the nose towards it.
    _backOutSteer = TargetSteering() >= 0.0f ? -_settings.Steering : _settings.Steering;
    for (int i = 0; i < DrivenWheelCount(); ++i) {
        _wheelColliders[i]->SetMotorTorque(-_torque);
        _wheelStates[i] = WheelState::Reversing;
    }
}

void VehicleAI::StepBackOut(float dt) {
    _backOutSeconds += dt;
    const float moved = Vector3::Distance(GetGameObject().GetTransform().Position(), _backOutStart);
    if (_backOutSeconds >= BACK_OUT_SECONDS || moved >= BACK_OUT_DISTANCE || IsBlockedBehind()) {
        EndBackOut();
        UpdateAcceleration();
    }
}

void VehicleAI::EndBackOut() {
    _isBackingOut = false;
    for (int i = 0; i < DrivenWheelCount(); ++i) {
        if (_wheelStates[i] == WheelState::Reversing) {
            _wheelColliders[i]->SetMotorTorque(0.0f);
            _wheelStates[i] = WheelState::Free;
        }
    }
}

void VehicleAI::SetBrakes(float torque) {
    for (engine::WheelCollider* wheel : _wheelColliders) {
        wheel->SetBrakeTorque(torque);
    }
}

void VehicleAI::ResetRecovery() {
    EndBackOut();
    _isHolding = false;
    SetBrakes(0.0f);
    _stuckSeconds = 0.0f;
}

bool VehicleAI::HasPassed(const Node& target, const Vector3& position) const {
    const std::vector<Node*>& list = CurrentList();
    const size_t next = static_cast<size_t>(_currentNode) + 1;
    const Node* after = next < list.size()
                            ? list[next]
                            : (_isOnStartingPath ? (_nodes.empty() ? nullptr : _nodes[0]) : list[0]);
    if (after == nullptr || after == &target) {
        return false;
    }
    Vector3 ahead = after->Position() - target.Position();
    Vector3 offset = position - target.Position();
    ahead.y = 0.0f;
    offset.y = 0.0f;
    // Beyond the line through the waypoint square to the way on, and near it: a car that swung wide of
    // the waypoint has still gone past it and must not turn back for it against the traffic.
    return Vector3::Dot(offset, ahead) > 0.0f && offset.Magnitude() < PASS_DISTANCE;
}

void VehicleAI::CheckWaypoint() {
    const Node* target = CurrentTarget();
    if (target == nullptr) {
        return;
    }
    const Vector3 position = GetGameObject().GetTransform().Position();
    if (!(Vector3::Distance(position, target->Position()) < _settings.NodeReachAccuracy) &&
        !HasPassed(*target, position)) {
        return;
    }
    _nodeSpeedModifier = target->AfterNodeMaxSpeed;
    UpdateValues();
    // Progress: whatever stopped it before is behind it.
    _backOutTries = 0;
    if (_currentNode >= static_cast<int>(CurrentList().size()) - 1) {
        _currentNode = 0;
        _isOnStartingPath = false;
    } else {
        ++_currentNode;
    }
}

void VehicleAI::CheckGround() {
    // A wheel that touched the ground in the last step answers it; only a car with none on the ground (in
    // the air, on its side or roof) casts its own probe.
    for (const engine::WheelCollider* wheel : _wheelColliders) {
        if (wheel->IsGrounded()) {
            _isOnGround = true;
            return;
        }
    }
    const engine::Transform& transform = GetGameObject().GetTransform();
    const Vector3 origin = transform.Position() + Vector3::Up() * PROBE_START_HEIGHT;
    // The ray is lengthened by the height its start was raised, so an upright vehicle is still
    // probed to the set distance below its position: a distance of 1 gives a ray of 1.5 from 0.5
    // above.
    _isOnGround = World().Raycast(origin, -transform.Up(),
                                  _settings.GroundDetectionDistance + PROBE_START_HEIGHT, _groundLayerMask);
}

}  // namespace zrv
