/*
 * Runs the life of a pooled vehicle, from spawn through damage, taps and death to the return to
 * its pool. Driving is left to the IVehicleAI on the same object, while this class keeps health,
 * effects, materials and timers. Collisions lower the health, and running out of it or falling too
 * low leads to Die, which schedules the despawn. The timers and per-frame callbacks of one life
 * sit in _disposables and _tapCooldown, which are emptied at both spawn and despawn so that
 * nothing leaks into the next life. OnSpawned must run before the other gameplay methods, since it
 * supplies the pool and the starting state.
 */
#include "world/Vehicle.h"

#include <fmt/format.h>

#include "balance/GameBalanceConfig.h"
#include "common/Signals.h"
#include "engine/di/Container.h"
#include "engine/math/Random.h"
#include "engine/physics/WheelCollider.h"
#include "engine/pool/IObjectPool.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/signals/SignalBus.h"
#include "engine/time/Scheduler.h"
#include "world/IVehicleAI.h"
#include "world/IVehicleGameServices.h"
#include "world/VehicleSignals.h"

namespace zrv {

Vehicle::~Vehicle() = default;

void Vehicle::InjectDependencies(engine::Container& container) {
    container.Call(this, &Vehicle::Construct);
}

void Vehicle::Construct(engine::SignalBus& signalBus, IVehicleGameServices& services,
                        engine::Scheduler& scheduler) {
    _signalBus = &signalBus;
    _services = &services;
    _scheduler = &scheduler;
}

void Vehicle::SetParts(Parts parts) {
    _parts = std::move(parts);
}

void Vehicle::Awake() {
    _ai = GetGameObject().GetComponent<IVehicleAI>();
}

void Vehicle::OnSpawned(const VehicleSpawnData& vehicleData, engine::IObjectPool& pool) {
    // Covers a spawn that arrives before Awake has looked the component up.
    if (_ai == nullptr) {
        _ai = GetGameObject().GetComponent<IVehicleAI>();
    }
    engine::Scheduler& scheduler = GetScheduler();

    // Callbacks left from an earlier life would act on the new one, for instance by despawning it,
    // so they go before any state is set.
    _disposables.Dispose();
    _tapCooldown.Dispose();
    _ai->OnSpawned(vehicleData);

    _pool = &pool;
    _isTapCooldown = false;
    _isOnStart = true;
    _disposables += scheduler.After(ON_START_SECONDS, [this] { _isOnStart = false; });

    GetGameObject().SetName(fmt::format("{0} - {1}", ToString(VehicleType()), GetGameObject().InstanceId()));

    _isAlive = true;
    SetSuspended(false);

    _location = vehicleData.Location;
    GetGameObject().GetTransform().SetPositionAndRotation(vehicleData.Position, vehicleData.Rotation);

    _currentHp = _parts.MaxHp;
    UpdatePerformance();

    // The tyres are only looked at.
    if (GetScene().IsDrawn()) {
        _disposables += scheduler.EveryFrame([this](float dt) { AnimateTyres(dt); });
    }
    _disposables += scheduler.EveryFrame([this](float) { CheckFall(); });

    // The speed coefficient is watched so that a speed booster reaches live vehicles at once, rather
    // than at their next waypoint.
    UpdatePerformance();
    // The flag lives inside the closure, so each spawn starts with its own and skips one report.
    // Later changes recompute the speed cap, but not for a vehicle that is already dying.
    _disposables += scheduler.Watch<float>([this] { return _services->ActualVehicleSpeedCoefficient(); },
                                           [this, isFirst = true](const float&) mutable {
                                               if (isFirst) {
                                                   isFirst =
                                                       false;  // the spawn has just refreshed everything
                                                   return;
                                               }
                                               if (_isAlive) {
                                                   _ai->UpdateValues();
                                               }
                                           });

    SetVisual(vehicleData);
}

// Undoes whatever look the previous life left on the reused object. The shield icon starts from
// the booster's remaining time, because the signal subscribed to below only reports later changes.
void Vehicle::SetVisual(const VehicleSpawnData& vehicleData) {
    SetTrailsEnabled(true);
    Hide(_parts.TapBoostEffect);
    Hide(_parts.BoosterBoostEffect);
    Hide(_parts.SmokeLightEffect);
    Hide(_parts.SmokeMediumEffect);
    Hide(_parts.SmokeHeavyEffect);
    Hide(_parts.CollisionEffect);
    Hide(_parts.DestroyEffect);
    if (IsDurabilityBoosterActive()) {
        Show(_parts.ShieldIcon);
    } else {
        Hide(_parts.ShieldIcon);
    }

    // Must be found before the material is set, as SetBodyMaterial does nothing without a
    // renderer.
    _meshRenderer = _parts.BodyMeshFilter != nullptr
                        ? _parts.BodyMeshFilter->GetGameObject().GetComponent<engine::MeshRenderer>()
                        : nullptr;
    SetBodyMaterial(_parts.DefaultMaterial);

    _boosterSubscription = _signalBus->Subscribe<BoosterStateChangedSignal>(
        [this](const BoosterStateChangedSignal& signal) { OnBoosterStateChanged(signal); });

    const auto& meshes = _parts.BodyMeshes;
    if (meshes.empty()) {
        return;
    }
    // Candidates are the meshes without the previous vehicle's, so that neighbours never look alike.
    const int32_t previous = vehicleData.PreviousCarColorIndex;
    const int meshCount = static_cast<int>(meshes.size());
    const bool isExcluding = previous >= 0 && previous < meshCount;
    const int candidates = isExcluding ? meshCount - 1 : meshCount;
    // With a single mesh that the previous vehicle already wears, no candidate is left and the
    // mesh stays as it is.
    if (candidates <= 0) {
        return;
    }
    const int k = engine::Random::Range(0, candidates);
    // Skips over the excluded index without a retry loop. With 5 meshes and previous 2, k is 0 to
    // 3: 0 and 1 stay, 2 and 3 become 3 and 4.
    _currentMeshIndex = isExcluding && k >= previous ? k + 1 : k;
    if (_parts.BodyMeshFilter != nullptr) {
        _parts.BodyMeshFilter->SetMesh(meshes[static_cast<size_t>(_currentMeshIndex)]);
    }
}

void Vehicle::OnDespawned() {
    _ai->OnDespawned();
    _boosterSubscription.Dispose();
    // Clearing the old points keeps a trail from stretching from the place of death to the next
    // spawn point.
    for (engine::TrailRenderer* trail : _parts.Trails) {
        trail->Clear();
    }
    _disposables.Dispose();
    _tapCooldown.Dispose();
}

void Vehicle::SetSuspended(bool isSuspended) {
    _isSuspended = isSuspended;
    _ai->SetSuspended(isSuspended);
}

void Vehicle::UpdatePerformance() {
    _ai->UpdateValues();
    _services->UpdateUpgradeValues();
    // Cached until the next refresh, so collision damage uses the durability read here rather than
    // a live value.
    _durability = _services->GetActualDurabilityValue();
}

void Vehicle::AnimateTyres(float dt) {
    if (_isSuspended) {
        return;
    }
    const size_t count = _parts.Tyres.size();
    for (int i = 0; i < 4 && static_cast<size_t>(i) < count; ++i) {
        const engine::WheelCollider* wheel = _ai->GetWheel(i);
        engine::Transform* tyre = _parts.Tyres[static_cast<size_t>(i)];
        if (wheel == nullptr || tyre == nullptr) {
            continue;
        }
        // Revolutions per minute become degrees for this frame: 300 rpm is 1800 degrees a second,
        // so 36 degrees at a dt of 0.02. The turn is added to the current rotation.
        const float degrees = dt * (wheel->Rpm() / 60.0f * 360.0f);
        tyre->SetLocalRotation(tyre->LocalRotation() *
                               engine::Quaternion::AngleAxis(degrees, engine::Vector3::Right()));
    }
    // Entries from index 4 on are steering pivots, paired with wheels from 0 again. Their yaw is
    // set from the steering angle each frame instead of being accumulated.
    for (int i = 4; i < TYRE_COUNT && static_cast<size_t>(i) < count; ++i) {
        const engine::WheelCollider* wheel = _ai->GetWheel(i - 4);
        engine::Transform* pivot = _parts.Tyres[static_cast<size_t>(i)];
        if (wheel == nullptr || pivot == nullptr) {
            continue;
        }
        const engine::Vector3 e = pivot->LocalRotation().EulerAngles();
        pivot->SetLocalRotation(engine::Quaternion::Euler(e.x, wheel->SteerAngle() - e.z, e.z));
    }
}

void Vehicle::CheckFall() {
    if (GetGameObject().GetTransform().Position().y < FALL_HEIGHT) {
        Die();
    }
}

void Vehicle::OnCollisionEnter(const engine::Collision& /*collision*/) {
    // Restart the effect on every hit.
    Hide(_parts.CollisionEffect);
    Show(_parts.CollisionEffect);
    if (IsDurabilityBoosterActive()) {
        return;
    }
    const GameBalance* balance = GameBalanceConfig::Main();
    if (balance == nullptr) {
        return;
    }
    const float b = balance->BaseCollisionDamage;
    const float c = balance->CollisionDamageCoefficient;
    // Lower durability means more damage. With b = 10, c = 0.5 and durability 40 the hit costs 10
    // + 5 * 0.6 = 13; at durability 100 it costs just b.
    TakeDamage(b + c * b * (1.0f - _durability / 100.0f));
}

// Smoke follows the remaining share of health: 50 of 100 gives 0.5 and medium smoke. One hard hit
// can skip a stage, so the heavy branch hides both lighter effects.
void Vehicle::TakeDamage(float damage) {
    _currentHp -= damage;
    const float r = _currentHp / _parts.MaxHp;
    if (r > 0.9f) {
        // no smoke yet
    } else if (r > 0.6f) {
        Show(_parts.SmokeLightEffect);
    } else if (r > 0.3f) {
        Hide(_parts.SmokeLightEffect);
        Show(_parts.SmokeMediumEffect);
    } else {
        Hide(_parts.SmokeLightEffect);
        Hide(_parts.SmokeMediumEffect);
        Show(_parts.SmokeHeavyEffect);
    }
    // Strictly below zero: a hit that leaves exactly 0 shows heavy smoke but does not kill.
    if (_currentHp < 0.0f) {
        Die();
    }
}

void Vehicle::Die() {
    Show(_parts.DestroyEffect);
    SetTrailsEnabled(false);
    // Read before the flag is cleared; it is what limits the removal timer to one per life.
    const bool wasAlive = _isAlive;
    _currentHp = 0.0f;
    _isAlive = false;
    _ai->Die();
    Hide(_parts.ShieldIcon);
    SetBodyMaterial(_parts.DeadMaterial);
    if (!wasAlive) {
        // Dying again (a fallen vehicle, every frame): the removal is already on its way, and the first
        // timer to fire would win anyway.
        return;
    }
    // Held in _disposables, so a despawn by other means cancels it. Listeners hear of the
    // destruction only after the pool has been asked to take the object back.
    _disposables += GetScheduler().After(DESPAWN_DELAY_SECONDS, [this] {
        _pool->Despawn(GetGameObject());
        _signalBus->Fire(VehicleDestroyedSignal{this});
    });
}

void Vehicle::OnTap() {
    if (_isTapCooldown || !_isAlive) {
        return;
    }
    // Set before the outcome is chosen, so a rescue uses up the cooldown just as a boost does.
    _isTapCooldown = true;
    // The cooldown is over before the next tap can start one, so this replaces a fired timer.
    _tapCooldown = GetScheduler().After(TAP_COOLDOWN_SECONDS, [this] { _isTapCooldown = false; });

    // In the air or nearly standing still, a boost would not help, so the tap becomes a rescue.
    if (!_ai->IsOnGround() || _ai->Velocity() < STUCK_VELOCITY) {
        ReturnToTrack(true);
        return;
    }
    Show(_parts.TapBoostEffect);
    // The AI ignores a request while a boost runs; the callback of the running boost then still
    // hides the effect.
    _ai->Boost([this] { Hide(_parts.TapBoostEffect); });
    _services->PlaySpeedBoostSound();
}

void Vehicle::ReturnToTrack(bool byPlayer) {
    if (_ai->IsInvulnerable()) {
        return;
    }
    // Applied before the AI takes over, so the default material from the callback is the one that
    // lasts.
    SetBodyMaterial(_parts.InvulnerableMaterial);
    _ai->ReturnToTrack([this] { SetBodyMaterial(_parts.DefaultMaterial); });
    if (byPlayer) {
        _signalBus->Fire(VehicleRescuedSignal{this});
    }
}

void Vehicle::OnBoosterStateChanged(const BoosterStateChangedSignal& signal) {
    if (signal.BoosterType != BoosterType::Durability) {
        return;
    }
    // Keeps the icon in step with a booster that starts or ends in mid-life.
    if (signal.IsBoosterActive) {
        Show(_parts.ShieldIcon);
    } else {
        Hide(_parts.ShieldIcon);
    }
}

bool Vehicle::IsDurabilityBoosterActive() const {
    return _services->BoosterRemainingSeconds(BoosterType::Durability) > 0.0f;
}

void Vehicle::SetBodyMaterial(const std::string& material) {
    if (_meshRenderer != nullptr) {
        _meshRenderer->SetMaterial(material);
    }
}

void Vehicle::SetTrailsEnabled(bool enabled) {
    // Unlike the optional effects, trail entries are used without a null check and must be valid.
    for (engine::TrailRenderer* trail : _parts.Trails) {
        trail->SetEnabled(enabled);
    }
}

engine::Scheduler& Vehicle::GetScheduler() const {
    return *_scheduler;
}

void Vehicle::Show(engine::GameObject* effect) {
    if (effect != nullptr) {
        effect->SetActive(true);
    }
}

void Vehicle::Hide(engine::GameObject* effect) {
    if (effect != nullptr) {
        effect->SetActive(false);
    }
}

}  // namespace zrv
