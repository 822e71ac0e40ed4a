#pragma once

#include <functional>

#include "engine/EngineFwd.h"
#include "engine/scene/Template.h"
#include "world/VehicleDescription.h"

namespace zrv {

class Vehicle;

// Turns a vehicle description into a template the vehicle pools copy. The copy's root (layer "Vehicles")
// carries the Rigidbody, the Vehicle subclass of the description's type and the driving logic; under it:
// "Body" (box hull collider, tag "Vehicle", body mesh and renderer), "Wheel FL", "Wheel FR", "Wheel RL",
// "Wheel RR" (wheel colliders, in that order; the front ones hold a "Steer Pivot"), a "Tyre" mesh under
// each, two rear "Trail"s and the effect objects. The driving logic is added by `addDriving`, which must
// put an IVehicleAI component on the root; it runs after the body and wheels exist.
class VehicleTemplateBuilder {
  public:
    using AddDriving = std::function<void(engine::GameObject& root, const VehicleDescription& description)>;

    static engine::Template Build(const VehicleDescription& description, AddDriving addDriving);

    // Names of the effect children.
    static constexpr const char* SHIELD_ICON = "Shield Icon";
    static constexpr const char* TAP_BOOST_EFFECT = "Tap Boost Effect";
    static constexpr const char* BOOSTER_BOOST_EFFECT = "Booster Boost Effect";
    static constexpr const char* SMOKE_LIGHT_EFFECT = "Smoke Light";
    static constexpr const char* SMOKE_MEDIUM_EFFECT = "Smoke Medium";
    static constexpr const char* SMOKE_HEAVY_EFFECT = "Smoke Heavy";
    static constexpr const char* COLLISION_EFFECT = "Collision Effect";
    static constexpr const char* DESTROY_EFFECT = "Destroy Effect";

  private:
    static Vehicle& AddVehicle(engine::GameObject& root, VehicleType type);
};

}  // namespace zrv
