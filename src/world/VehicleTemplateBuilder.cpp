/*
 * Turns a VehicleDescription into a recipe that assembles a complete vehicle on a root object:
 * physics body, wheels with tyres, trails, effects and, at the end, the optional driving logic.
 * Build itself creates no object; the work happens when the returned template's function is run on
 * a root. That function gathers pointers to the parts it creates in a Vehicle::Parts and hands
 * them to the Vehicle in one piece.
 */
#include "world/VehicleTemplateBuilder.h"

#include <cassert>
#include <cstdlib>
#include <string>

#include "common/GameLayers.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ParticleEffect.h"
#include "world/Bolide.h"
#include "world/Buggy.h"
#include "world/Car.h"
#include "world/Musclecar.h"
#include "world/SUV.h"

namespace zrv {
namespace {

// Indexed like WheelMounts, so the names must keep the order in which the reader fills the mounts.
const char* const WHEEL_NAMES[VehicleDescription::WHEEL_COUNT] = {"Wheel FL", "Wheel FR", "Wheel RL",
                                                                  "Wheel RR"};

// Copies the layer the parent has at this moment, so the root needs its layer before its first
// child is made.
engine::GameObject& Child(engine::GameObject& parent, const std::string& name,
                          const engine::Vector3& position) {
    engine::GameObject& child = parent.GetScene().CreateObject(name, &parent);
    child.SetLayer(parent.Layer());
    child.GetTransform().SetLocalPosition(position);
    return child;
}

// An effect object: hidden until the vehicle shows it; its particles play whenever it is shown.
engine::GameObject* Effect(engine::GameObject& root, const char* name, const engine::Vector3& position,
                           const std::string& effectName) {
    engine::GameObject& effect = Child(root, name, position);
    // Replaces the vehicle layer that Child has just copied.
    effect.SetLayer(engine::Layers::IGNORE_RAYCAST);
    auto& particles = effect.AddComponent<engine::ParticleEffect>();
    particles.SetEffectName(effectName);
    particles.SetPlayingOnEnable(true);
    effect.SetActive(false);
    return &effect;
}

Vehicle& AddVehicle(engine::GameObject& root, VehicleType type) {
    switch (type) {
        case VehicleType::Buggy:
            return root.AddComponent<Buggy>();
        case VehicleType::Car:
            return root.AddComponent<Car>();
        case VehicleType::SUV:
            return root.AddComponent<SUV>();
        case VehicleType::Musclecar:
            return root.AddComponent<Musclecar>();
        case VehicleType::Bolide:
            return root.AddComponent<Bolide>();
        case VehicleType::Undefined:
            break;
    }
    // Reached for Undefined and for a value outside the enum. The function returns a reference and
    // has no Vehicle to give, so it stops the program even where assert is compiled out.
    engine::Log::Error("A vehicle template needs a vehicle type; {} has none.", root.Name());
    assert(false && "vehicle template without a type");
    std::abort();
}

}  // namespace

engine::Template VehicleTemplateBuilder::Build(const VehicleDescription& description, AddDriving addDriving) {
    // The function captures its own copies of the description and the hook because it can run long
    // after the caller's are gone.
    return {
        description.Name, [d = description, addDriving = std::move(addDriving)](engine::GameObject& root) {
            root.SetLayer(GameLayers::VEHICLES);
            root.AddComponent<engine::Rigidbody>(d.Mass).SetWheelGroundMask(GameLayers::WHEEL_GROUND_MASK);
            Vehicle& vehicle = AddVehicle(root, d.Type);

            Vehicle::Parts parts;
            parts.MaxHp = d.MaxHp;

            engine::GameObject& body = Child(root, "Body", engine::Vector3::Zero());
            body.SetTag("Vehicle");
            body.AddComponent<engine::BoxCollider>(d.BodySize, d.BodyCenter);
            parts.BodyMeshFilter =
                &body.AddComponent<engine::MeshFilter>(d.BodyMeshes.empty() ? d.Name : d.BodyMeshes.front());
            body.AddComponent<engine::MeshRenderer>(d.DefaultMaterial)
                .SetBounds(d.BoundsCenter, d.BoundsSize);
            parts.BodyMeshes = d.BodyMeshes;
            parts.DefaultMaterial = d.DefaultMaterial;
            parts.InvulnerableMaterial = d.InvulnerableMaterial;
            parts.DeadMaterial = d.DeadMaterial;

            // Slots 0 to 3 hold the tyres in wheel order, and 4 and 5 the steering pivots of the
            // front left and front right wheels. They are written by index below, so the list
            // needs its full size first.
            parts.Tyres.assign(Vehicle::TYRE_COUNT, nullptr);
            for (int i = 0; i < VehicleDescription::WHEEL_COUNT; ++i) {
                engine::GameObject& wheel =
                    Child(root, WHEEL_NAMES[i], d.WheelMounts[static_cast<size_t>(i)]);
                wheel.AddComponent<engine::WheelCollider>(d.Wheel);
                // The tyre hangs at the wheel's rest position; front tyres turn on a steering pivot.
                engine::GameObject* holder = &wheel;
                if (i < 2) {
                    holder = &Child(wheel, "Steer Pivot", engine::Vector3::Zero());
                    parts.Tyres[static_cast<size_t>(4 + i)] = &holder->GetTransform();
                }
                engine::GameObject& tyre =
                    Child(*holder, "Tyre", engine::Vector3{0.0f, -d.Wheel.SuspensionRestLength, 0.0f});
                tyre.SetLayer(engine::Layers::IGNORE_RAYCAST);
                tyre.AddComponent<engine::MeshFilter>(d.TyreMesh);
                tyre.AddComponent<engine::MeshRenderer>(d.DefaultMaterial);
                parts.Tyres[static_cast<size_t>(i)] = &tyre.GetTransform();
            }
            for (int i = 2; i < VehicleDescription::WHEEL_COUNT; ++i) {
                const engine::Vector3 mount = d.WheelMounts[static_cast<size_t>(i)];
                // Only the rear wheels leave trails, 5 cm above the lowest point of the wheel at
                // rest: a mount at 0.7 with rest length 0.3 and radius 0.4 puts the trail at y
                // 0.05.
                engine::GameObject& trail = Child(
                    root, "Trail",
                    {mount.x, mount.y - d.Wheel.SuspensionRestLength - d.Wheel.Radius + 0.05f, mount.z});
                trail.SetLayer(engine::Layers::IGNORE_RAYCAST);
                parts.Trails.push_back(&trail.AddComponent<engine::TrailRenderer>());
            }

            // Effects are placed from the faces of the body box. With the default size and centre,
            // top is 1.2, front 2 and back -2, so the shield icon sits at y 2.7 and the smoke at z
            // 1.2.
            const float top = d.BodyCenter.y + d.BodySize.y * 0.5f;
            const float front = d.BodyCenter.z + d.BodySize.z * 0.5f;
            const float back = d.BodyCenter.z - d.BodySize.z * 0.5f;
            parts.ShieldIcon = Effect(root, SHIELD_ICON, {0.0f, top + 1.5f, 0.0f}, "shield");
            parts.TapBoostEffect = Effect(root, TAP_BOOST_EFFECT, {0.0f, d.BodyCenter.y, back}, "tap_boost");
            parts.BoosterBoostEffect =
                Effect(root, BOOSTER_BOOST_EFFECT, {0.0f, d.BodyCenter.y, back}, "booster_boost");
            parts.SmokeLightEffect =
                Effect(root, SMOKE_LIGHT_EFFECT, {0.0f, top, front * 0.6f}, "smoke_light");
            parts.SmokeMediumEffect =
                Effect(root, SMOKE_MEDIUM_EFFECT, {0.0f, top, front * 0.6f}, "smoke_medium");
            parts.SmokeHeavyEffect =
                Effect(root, SMOKE_HEAVY_EFFECT, {0.0f, top, front * 0.6f}, "smoke_heavy");
            parts.CollisionEffect =
                Effect(root, COLLISION_EFFECT, {0.0f, d.BodyCenter.y, front}, "collision");
            parts.DestroyEffect = Effect(root, DESTROY_EFFECT, {0.0f, top, 0.0f}, "explosion");

            vehicle.SetParts(std::move(parts));
            // Comes last because the hook looks for the finished body, wheels and renderer on the
            // root. An empty hook leaves the vehicle without driving logic.
            if (addDriving) {
                addDriving(root, d);
            }
        }};
}

}  // namespace zrv
