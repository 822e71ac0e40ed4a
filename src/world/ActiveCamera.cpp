#include "world/ActiveCamera.h"

#include <algorithm>

#include "common/CollectionUtils.h"
#include "engine/di/Container.h"
#include "engine/math/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "world/IVehicleLocations.h"
#include "world/Vehicle.h"

namespace zrv {

void ActiveCamera::InjectDependencies(engine::Container& container) {
    container.Call(this, &ActiveCamera::Construct);
}

void ActiveCamera::Construct(IVehicleLocations* locations) {
    _locations = locations;
}

engine::Transform& ActiveCamera::Moving() {
    return _movingTransform != nullptr ? *_movingTransform : GetGameObject().GetTransform();
}

bool ActiveCamera::IsWorthFollowing(const Vehicle& vehicle, const Location* location) {
    return vehicle.IsAlive() && !vehicle.IsSuspended() && vehicle.Location() == location;
}

Vehicle* ActiveCamera::PickVehicle(std::vector<Vehicle*>& vehicles, const Location* location) {
    // A living car of the track shown; a dying one only when there is nothing else to look at.
    int living = 0;
    for (const Vehicle* vehicle : vehicles) {
        living += IsWorthFollowing(*vehicle, location) ? 1 : 0;
    }
    if (living == 0) {
        return vehicles.empty() ? nullptr : CollectionUtils::GetRandomElement(vehicles);
    }
    int pick = engine::Random::Range(0, living);
    for (Vehicle* vehicle : vehicles) {
        if (IsWorthFollowing(*vehicle, location) && pick-- == 0) {
            return vehicle;
        }
    }
    return nullptr;
}

void ActiveCamera::LateUpdate(float dt) {
    // Pooled vehicles are never destroyed, and one that has left its pool died first, so "alive" covers
    // "still exists". After a track change the old track's cars are suspended, not dead: a car of
    // another track is dropped too.
    Location* location = _locations != nullptr ? _locations->CurrentLocation() : nullptr;
    if (location != nullptr && (_activeVehicle == nullptr || !IsWorthFollowing(*_activeVehicle, location))) {
        Vehicle* picked = PickVehicle(_locations->ActiveVehiclesOf(*location), location);
        if (picked != nullptr) {
            _activeVehicle = picked;
        } else if (_activeVehicle != nullptr && _activeVehicle->Location() != location) {
            _activeVehicle = nullptr;
        }
    }
    if (_activeVehicle == nullptr) {
        return;
    }
    engine::Transform& moving = Moving();
    moving.SetPosition(SmoothDamp(moving.Position(),
                                  _activeVehicle->GetGameObject().GetTransform().Position(), _velocity,
                                  _smoothTime, dt));
}

engine::Vector3 ActiveCamera::SmoothDamp(const engine::Vector3& current, const engine::Vector3& target,
                                         engine::Vector3& velocity, float smoothTime, float dt) {
    // The lower bound keeps the division below from dividing by zero.
    const float t = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / t;
    const float x = omega * dt;
    // Approximates exp(-x), the decay of a critically damped spring. With a smooth time of 0.5 and
    // a dt of 0.1, omega is 4, x is 0.4 and k about 0.67; from rest at distance 10, temp is 4 and
    // the new distance about 9.38.
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const engine::Vector3 change = current - target;
    const engine::Vector3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * k;
    engine::Vector3 result = target + (change + temp) * k;
    // Never overshoot: past the target, stop on it.
    if (engine::Vector3::Dot(target - current, result - target) > 0.0f) {
        result = target;
        // Without this reset the leftover speed would carry the next step past the target again.
        velocity = engine::Vector3::Zero();
    }
    return result;
}

}  // namespace zrv
