/*
 * Builds physics test scenes and advances them by hand. The Create methods put plain objects into
 * the one scene the fixture owns, while CarTemplate holds the recipe that SpawnCar instantiates
 * there. The free functions at the end find a car's wheels again by child name, so they work only
 * on cars whose children carry the names in WHEEL_NAMES.
 */
#include "support/PhysicsFixture.h"

#include <vector>

#include "common/GameLayers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"

namespace zrv_test {

using engine::GameObject;
using engine::Vector3;

namespace {
constexpr int GROUND_CELLS = 8;
// Index order matters: 0 and 1 are front, 2 and 3 rear, matching the mount arrays in CarTemplate
// and the driven and steered wheels below.
const char* const WHEEL_NAMES[4] = {"Wheel FL", "Wheel FR", "Wheel RL", "Wheel RR"};
}  // namespace

PhysicsFixture::PhysicsFixture() : _scene("physics") {
    _scene.Awaken();
}

GameObject& PhysicsFixture::CreateGround(float halfSize, float y, int layer) {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    // With the default halfSize of 200 a cell is 50 m wide, and the grid has 9 x 9 vertices from
    // -200 to 200.
    const float cell = 2.0f * halfSize / GROUND_CELLS;
    for (int z = 0; z <= GROUND_CELLS; ++z) {
        for (int x = 0; x <= GROUND_CELLS; ++x) {
            vertices.push_back({-halfSize + x * cell, 0.0f, -halfSize + z * cell});
        }
    }
    for (int z = 0; z < GROUND_CELLS; ++z) {
        for (int x = 0; x < GROUND_CELLS; ++x) {
            const int i = z * (GROUND_CELLS + 1) + x;
            const int j = i + GROUND_CELLS + 1;
            // Each row holds 9 vertices, so cell (0, 0) has i = 0 and j = 9 and gives triangles 0,
            // 9, 1 and 1, 9, 10. Both wind the same way, with the cross product of their edges
            // pointing up.
            triangles.insert(triangles.end(), {i, j, i + 1, i + 1, j, j + 1});
        }
    }
    GameObject& ground = _scene.CreateObject("Ground");
    ground.SetLayer(layer);
    ground.GetTransform().SetPosition({0.0f, y, 0.0f});
    ground.AddComponent<engine::MeshCollider>(std::move(vertices), std::move(triangles));
    return ground;
}

GameObject& PhysicsFixture::CreateBox(const Vector3& position, const Vector3& size, float mass, int layer,
                                      const std::string& name) {
    GameObject& box = _scene.CreateObject(name);
    box.SetLayer(layer);
    box.GetTransform().SetPosition(position);
    // A negative mass also leaves the box without a rigidbody.
    if (mass > 0.0f) {
        box.AddComponent<engine::Rigidbody>(mass);
    }
    box.AddComponent<engine::BoxCollider>(size);
    return box;
}

GameObject& PhysicsFixture::CreateTrigger(const Vector3& position, const Vector3& size, int layer) {
    GameObject& trigger = _scene.CreateObject("Trigger");
    trigger.SetLayer(layer);
    trigger.GetTransform().SetPosition(position);
    trigger.AddComponent<engine::BoxCollider>(size).SetTrigger(true);
    return trigger;
}

engine::Template PhysicsFixture::CarTemplate(const CarSetup& setup) {
    // The setup is captured by value, so the template can outlive the caller's argument, which may
    // be a default temporary.
    return {"Car", [setup](GameObject& root) {
                root.SetLayer(zrv::GameLayers::VEHICLES);
                root.SetTag("Vehicle");
                auto& body = root.AddComponent<engine::Rigidbody>(setup.Mass);
                body.SetCenterOfMass(setup.CenterOfMass);
                if (setup.WheelGroundMask) {
                    body.SetWheelGroundMask(*setup.WheelGroundMask);
                }
                root.AddComponent<engine::BoxCollider>(setup.BodySize, setup.BodyCenter);
                const float xs[4] = {-setup.WheelMountX, setup.WheelMountX, -setup.WheelMountX,
                                     setup.WheelMountX};
                const float zs[4] = {setup.FrontAxleZ, setup.FrontAxleZ, setup.RearAxleZ, setup.RearAxleZ};
                for (int i = 0; i < 4; ++i) {
                    GameObject& wheel = root.GetScene().CreateObject(WHEEL_NAMES[i], &root);
                    wheel.SetLayer(zrv::GameLayers::VEHICLES);
                    wheel.GetTransform().SetLocalPosition({xs[i], setup.WheelMountY, zs[i]});
                    wheel.AddComponent<engine::WheelCollider>(setup.Wheel);
                }
            }};
}

GameObject& PhysicsFixture::SpawnCar(const Vector3& position, const engine::Quaternion& rotation,
                                     const CarSetup& setup) {
    return _scene.Instantiate(CarTemplate(setup), nullptr, [&](GameObject& car) {
        car.GetTransform().SetPositionAndRotation(position, rotation);
    });
}

// Pending starts run again in every pass, ahead of the fixed update; 50 steps simulate one second.
void PhysicsFixture::Step(int steps) {
    for (int i = 0; i < steps; ++i) {
        _scene.RunPendingStarts();
        _scene.RunFixedUpdate(DT);
        _scene.RunSystems(DT);
    }
}

// The index must be 0 to 3 and the named child must exist, since the lookup is dereferenced
// unchecked.
engine::WheelCollider& Wheel(GameObject& car, int index) {
    return *car.FindChild(WHEEL_NAMES[index])->GetComponent<engine::WheelCollider>();
}

// The torque applies to each front wheel, so 300 gives 600 in total; the rear wheels are reset to
// zero.
void SetMotorTorque(GameObject& car, float newtonMetres) {
    for (int i = 0; i < 4; ++i) {
        Wheel(car, i).SetMotorTorque(i < 2 ? newtonMetres : 0.0f);
    }
}

void SetSteerAngle(GameObject& car, float degrees) {
    Wheel(car, 0).SetSteerAngle(degrees);
    Wheel(car, 1).SetSteerAngle(degrees);
}

// Signed: negative when rolling backwards, and sideways motion adds nothing.
float ForwardSpeed(GameObject& car) {
    return Vector3::Dot(car.GetComponent<engine::Rigidbody>()->Velocity(), car.GetTransform().Forward());
}

}  // namespace zrv_test
