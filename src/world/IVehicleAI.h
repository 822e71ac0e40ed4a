#pragma once

#include <cstdint>
#include <functional>

#include "engine/EngineFwd.h"

namespace zrv {

struct VehicleSpawnData;

// What a Vehicle asks of the driving logic on its object. The Vehicle finds the component that
// implements it on its own object and drives its life: OnSpawned before the vehicle is placed,
// OnDespawned at the end of the life. Main thread only.
class IVehicleAI {
  public:
    virtual ~IVehicleAI() = default;

    virtual void OnSpawned(const VehicleSpawnData& vehicleData) = 0;
    // Cancels every timer and retry of the current life.
    virtual void OnDespawned() = 0;
    // true: keeps the body's velocity and deactivates the vehicle object; false: activates it again and
    // gives the velocity back.
    virtual void SetSuspended(bool isSuspended) = 0;
    // Recomputes the speed cap.
    virtual void UpdateValues() = 0;
    // A timed speed boost; the callback runs when it ends. Ignored while a boost runs.
    virtual void Boost(std::function<void()> onBoostFinished) = 0;
    // Puts the vehicle back on its path; the callback runs when it is vulnerable again.
    virtual void ReturnToTrack(std::function<void()> onBecomeVulnerable) = 0;
    // The death throw; the body collider goes off.
    virtual void Die() = 0;

    // Wheel collider `index` (0 and 1 are the steered wheels), or null when there is none.
    virtual engine::WheelCollider* GetWheel(int index) const = 0;
    // Speed of the body, m/s.
    virtual float Velocity() const = 0;
    [[nodiscard]] virtual bool IsOnGround() const = 0;
    [[nodiscard]] virtual bool IsInvulnerable() const = 0;
    // The waypoint the vehicle heads for, in the starting path while IsOnStartingPath.
    virtual int32_t CurrentNode() const = 0;
    [[nodiscard]] virtual bool IsOnStartingPath() const = 0;
    // Standing still on purpose, waiting at the merge for the lap to clear (statistics tell it from
    // being stuck).
    [[nodiscard]] virtual bool IsHolding() const { return false; }
};

}  // namespace zrv
