#pragma once

#include <vector>

#include "engine/EngineFwd.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace zrv {

class IVehicleLocations;
class Location;
class Vehicle;

// The follow rig of the racing view: glides after one randomly chosen living vehicle of the current
// location with a critically damped follow, and picks another when that one dies or belongs to a track
// that is no longer shown. Runs in the late update, after
// every other per-frame update. Main thread only.
class ActiveCamera : public engine::Component {
  public:
    static constexpr float DEFAULT_SMOOTH_TIME = 0.3f;

    void InjectDependencies(engine::Container& container) override;
    // Without a locations service (a track shown on its own) the rig stays where it is.
    void Construct(IVehicleLocations* locations);

    // Scene data: the transform that moves (the rig's own when none is set) and the smoothing time.
    void SetMovingTransform(engine::Transform* movingTransform) { _movingTransform = movingTransform; }
    void SetSmoothTime(float seconds) { _smoothTime = seconds; }

    void LateUpdate(float dt) override;

    Vehicle* FollowedVehicle() const { return _activeVehicle; }

    // One critically damped step from `current` towards `target`; `velocity` carries between steps.
    static engine::Vector3 SmoothDamp(const engine::Vector3& current, const engine::Vector3& target,
                                      engine::Vector3& velocity, float smoothTime, float dt);

  private:
    engine::Transform& Moving();
    static bool IsWorthFollowing(const Vehicle& vehicle, const Location* location);
    static Vehicle* PickVehicle(std::vector<Vehicle*>& vehicles, const Location* location);

    engine::Transform* _movingTransform = nullptr;
    float _smoothTime = DEFAULT_SMOOTH_TIME;
    IVehicleLocations* _locations = nullptr;
    Vehicle* _activeVehicle = nullptr;
    engine::Vector3 _velocity{};
};

}  // namespace zrv
