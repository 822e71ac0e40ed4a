#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/VehicleType.h"
#include "engine/math/Vector3.h"
#include "engine/physics/WheelCollider.h"

namespace zrv {

// The driving tuning of a vehicle template, read by its driving logic. Names and defaults as the
// driving logic takes them; MaxSpeed, MaxMagnitude and MotorizedWheels have no default.
struct VehicleDriveTuning {
    float NodeReachAccuracy = 2.0f;  // m
    float Steering = 25.0f;          // degrees
    float SteeringSpeed = 150.0f;    // degrees per second
    float Torque = 2500.0f;          // N·m per powered wheel
    engine::Vector3 CenterOfMass{0.0f, 0.7f, 0.0f};
    float MaxSpeed = 0.0f;      // km/h, wheel speed before coefficients
    float MaxMagnitude = 0.0f;  // m/s, body speed above which the motors go off
    int MotorizedWheels = 0;    // the first n wheels are driven, at most 4
    float GroundDetectionDistance = 1.0f;
    bool AvoidObstacles = true;
    float ObstacleDetectionDistance = 5.0f;
    float SideInterval = 2.0f;
    float SideIntervalAvoidingRatio = 0.15f;
};

// One vehicle template as shipped in resources/scene/vehicles (see docs/vehicles.md): the body, its
// wheels, its looks by name and its driving tuning.
struct VehicleDescription {
    static constexpr int WHEEL_COUNT = 4;

    std::string Name;
    zrv::VehicleType Type = zrv::VehicleType::Undefined;
    float Mass = 1000.0f;  // kg
    float MaxHp = 100.0f;
    // The body collider: a box hull in object space (origin on the ground between the axles).
    engine::Vector3 BodySize{1.8f, 0.8f, 4.0f};
    engine::Vector3 BodyCenter{0.0f, 0.8f, 0.0f};
    // The box that encloses the whole vehicle, in object space (the spawn-clear check of a return).
    engine::Vector3 BoundsSize{2.0f, 1.6f, 4.4f};
    engine::Vector3 BoundsCenter{0.0f, 0.8f, 0.0f};
    engine::WheelSettings Wheel{};
    // Suspension mounts of wheels 0 to 3: front left, front right, rear left, rear right.
    std::array<engine::Vector3, WHEEL_COUNT> WheelMounts{};
    std::vector<std::string> BodyMeshes;
    std::string TyreMesh;
    std::string DefaultMaterial;
    std::string InvulnerableMaterial;
    std::string DeadMaterial;
    VehicleDriveTuning Drive{};
};

}  // namespace zrv
