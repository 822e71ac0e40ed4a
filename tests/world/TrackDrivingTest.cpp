// Every shipped track is drivable with the real physics: a wheeled car that heads for one node after the
// other (a plain follower here, not the game's driving logic) leaves the spawn point, takes the lead-in,
// laps twice without touching a barrier and crosses the finish line on joining the lap and once per lap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "common/Signals.h"
#include "engine/di/Container.h"
#include "engine/physics/Rigidbody.h"
#include "engine/signals/SignalBus.h"
#include "support/PhysicsFixture.h"
#include "support/ShippedTracks.h"
#include "support/TrackTestVehicle.h"
#include "world/Location.h"
#include "world/Node.h"
#include "world/Path.h"
#include "world/VehicleSignals.h"
#include "world/track/TrackLoader.h"
#include "world/track/TrackOutline.h"

namespace {

using engine::Vector3;

using TestVehicle = zrv_test::TrackTestVehicle;

constexpr float REACH_DISTANCE = 3.0f;
constexpr float TOP_SPEED = 13.0f;  // m/s
constexpr float MAX_STEER = 30.0f;
constexpr float TORQUE = 1500.0f;
constexpr float BRAKE = 3000.0f;

// Signed heading change (degrees, positive right) that turns `forward` towards `to`, in the ground plane.
float SteerTowards(const Vector3& forward, const Vector3& to) {
    const float a = std::atan2(forward.x, forward.z);
    const float b = std::atan2(to.x, to.z);
    float d = (b - a) * 180.0f / std::numbers::pi_v<float>;
    while (d > 180.0f) {
        d -= 360.0f;
    }
    while (d < -180.0f) {
        d += 360.0f;
    }
    return d;
}

class TrackDriving : public zrv_test::PhysicsFixture, public ::testing::WithParamInterface<std::string> {
  protected:
    TrackDriving() : _container(GetScene()) {
        _bus.DeclareSignal<zrv::FinishLineCrossedSignal>();
        _bus.DeclareSignal<zrv::BoosterStateChangedSignal>();
        _container.BindInstance(_bus);
        _crossings = _bus.Subscribe<zrv::FinishLineCrossedSignal>(
            [this](const zrv::FinishLineCrossedSignal&) { ++_crossed; });
    }

    engine::SignalBus _bus;
    engine::Container _container;
    engine::Subscription _crossings;
    int _crossed = 0;
};

TEST_P(TrackDriving, CarTakesTheLeadInAndLapsTwice) {
    static const std::vector<zrv::LocationTemplate> templates = zrv::TrackLoader::LoadAll();
    const auto found = std::find_if(templates.begin(), templates.end(), [](const zrv::LocationTemplate& t) {
        return t.LocationName == GetParam();
    });
    ASSERT_NE(found, templates.end());
    auto& location = *_container.InstantiateTemplate(found->Template).GetComponent<zrv::Location>();
    const zrv::TrackLayout& layout = location.GetGameObject().GetComponent<zrv::TrackOutline>()->Layout();

    const engine::Transform& spawn = location.CarSpawnPoint->GetTransform();
    engine::GameObject& car = SpawnCar(spawn.Position(), spawn.Rotation());
    car.AddComponent<TestVehicle>();
    auto* body = car.GetComponent<engine::Rigidbody>();

    // The lead-in, then the lap twice and a little more so the second crossing is behind the car.
    std::vector<zrv::Node*> route = location.Path->GetStartingNodes();
    const std::vector<zrv::Node*> lap = location.Path->GetNodes();
    for (int i = 0; i < 2; ++i) {
        route.insert(route.end(), lap.begin(), lap.end());
    }
    route.insert(route.end(), lap.begin(), lap.begin() + 2);

    size_t next = 0;
    float speedFactor = 1.0f;
    float worstOffset = 0.0f;
    const float limit = TOP_SPEED * 2.0f;
    const int maxSteps = static_cast<int>((layout.Length * 2.5f / (TOP_SPEED * 0.4f)) / DT);
    int steps = 0;
    for (; steps < maxSteps && next < route.size(); ++steps) {
        const Vector3 position = car.GetTransform().Position();
        Vector3 to = route[next]->Position() - position;
        to.y = 0.0f;
        if (to.Magnitude() < REACH_DISTANCE) {
            speedFactor = route[next]->AfterNodeMaxSpeed;
            ++next;
            continue;
        }
        // Slow for the next node's stretch ahead of it, the way a driver brakes before a corner.
        const float cap = TOP_SPEED * std::min(speedFactor, route[next]->AfterNodeMaxSpeed);
        const float speed = zrv_test::ForwardSpeed(car);
        zrv_test::SetSteerAngle(
            car, std::clamp(SteerTowards(car.GetTransform().Forward(), to), -MAX_STEER, MAX_STEER));
        zrv_test::SetMotorTorque(car, speed < cap ? TORQUE : 0.0f);
        for (int w = 0; w < 4; ++w) {
            zrv_test::Wheel(car, w).SetBrakeTorque(speed > cap + 1.0f ? BRAKE : 0.0f);
        }
        Step();
        worstOffset = std::max(worstOffset, layout.DistanceToRoad(car.GetTransform().Position()));
        ASSERT_LT(body->Velocity().Magnitude(), limit) << "the car was flung";
        ASSERT_GT(car.GetTransform().Position().y, layout.GroundHeight - 1.0f) << "fell through the ground";
    }
    EXPECT_EQ(next, route.size()) << "stuck before node " << next << " after " << steps * DT << " s";
    // The lead-in ends at the line: once on joining the lap, then once per lap.
    EXPECT_EQ(_crossed, 3);
    // Clear of every barrier, the pit lane's too: the body's half width inside the road's half width.
    EXPECT_LT(worstOffset, layout.Width * 0.5f - 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Shipped, TrackDriving, ::testing::ValuesIn(support::SHIPPED_TRACKS),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
