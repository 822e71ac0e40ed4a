#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "common/GameLayers.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

namespace zrv_test {

// A small car: one box body on the "Vehicles" layer tagged "Vehicle", four wheels (0, 1 front and
// steered, 2, 3 rear), centre of mass 0.7 m above the object's origin.
struct CarSetup {
    float Mass = 1200.0f;
    engine::Vector3 BodySize{1.8f, 0.8f, 4.0f};
    engine::Vector3 BodyCenter{0.0f, 0.8f, 0.0f};
    engine::Vector3 CenterOfMass{0.0f, 0.7f, 0.0f};
    engine::WheelSettings Wheel{};
    float WheelMountX = 0.8f;
    float WheelMountY = 0.6f;
    float FrontAxleZ = 1.3f;
    float RearAxleZ = -1.3f;
    // What the wheels stand on: the game's cars' mask; none keeps the engine's default.
    std::optional<uint32_t> WheelGroundMask = zrv::GameLayers::WHEEL_GROUND_MASK;
};

// A scene with a physics world stepped by hand at the engine's fixed step, like the frame loop does it
// (pending starts, every component's FixedUpdate, then the physics step).
class PhysicsFixture : public ::testing::Test {
  public:
    static constexpr float DT = 0.02f;

    PhysicsFixture();

    engine::Scene& GetScene() { return _scene; }
    engine::PhysicsWorld& World() { return engine::PhysicsWorld::Of(_scene); }

    // Flat ground: a triangle-mesh square of 2 × halfSize metres at height `y`.
    engine::GameObject& CreateGround(float halfSize = 200.0f, float y = 0.0f,
                                     int layer = zrv::GameLayers::TERRAIN);
    // A box of `size`; static when `mass` is 0.
    engine::GameObject& CreateBox(const engine::Vector3& position, const engine::Vector3& size,
                                  float mass = 0.0f, int layer = engine::Layers::DEFAULT,
                                  const std::string& name = "Box");
    // A box trigger volume.
    engine::GameObject& CreateTrigger(const engine::Vector3& position, const engine::Vector3& size,
                                      int layer = engine::Layers::DEFAULT);

    static engine::Template CarTemplate(const CarSetup& setup = {});
    engine::GameObject& SpawnCar(const engine::Vector3& position,
                                 const engine::Quaternion& rotation = engine::Quaternion::Identity(),
                                 const CarSetup& setup = {});

    void Step(int steps = 1);
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / DT + 0.5f)); }
    // Lets a freshly spawned car settle on its suspension.
    void Settle() { StepSeconds(1.0f); }

  private:
    engine::Scene _scene;
};

// Helpers on a car built by CarTemplate.
engine::WheelCollider& Wheel(engine::GameObject& car, int index);
void SetMotorTorque(engine::GameObject& car, float newtonMetres);
void SetSteerAngle(engine::GameObject& car, float degrees);
// Forward speed of the body in m/s.
float ForwardSpeed(engine::GameObject& car);

}  // namespace zrv_test
