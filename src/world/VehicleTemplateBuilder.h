#pragma once

#include <functional>

#include "engine/EngineFwd.h"
#include "engine/scene/Template.h"
#include "world/VehicleDescription.h"

namespace zrv {

// Turns a vehicle description into a template the vehicle pools copy. The copy's root (layer "Vehicles")
// carries the Rigidbody, the Vehicle subclass of the description's type and the driving logic; under it:
// "Body" (box hull collider, tag "Vehicle", body mesh and renderer), "Wheel FL", "Wheel FR", "Wheel RL",
// "Wheel RR" (wheel colliders, in that order; the front ones hold a "Steer Pivot"), a "Tyre" mesh under
// each, two rear "Trail"s and the effect objects. The driving logic is added by `addDriving`, which must
// put an IVehicleAI component on the root; it runs after the body and wheels exist.
namespace VehicleTemplateBuilder {

using AddDriving = std::function<void(engine::GameObject& root, const VehicleDescription& description)>;

engine::Template Build(const VehicleDescription& description, AddDriving addDriving);

// Names of the effect children.
inline constexpr const char* SHIELD_ICON = "Shield Icon";
inline constexpr const char* TAP_BOOST_EFFECT = "Tap Boost Effect";
inline constexpr const char* BOOSTER_BOOST_EFFECT = "Booster Boost Effect";
inline constexpr const char* SMOKE_LIGHT_EFFECT = "Smoke Light";
inline constexpr const char* SMOKE_MEDIUM_EFFECT = "Smoke Medium";
inline constexpr const char* SMOKE_HEAVY_EFFECT = "Smoke Heavy";
inline constexpr const char* COLLISION_EFFECT = "Collision Effect";
inline constexpr const char* DESTROY_EFFECT = "Destroy Effect";

}  // namespace VehicleTemplateBuilder

}  // namespace zrv
