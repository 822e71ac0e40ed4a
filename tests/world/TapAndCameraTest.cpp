/*
 * Checks which vehicles a press on the screen reaches, and which vehicle the camera rig follows
 * and how smoothly. WorldFixture supplies the scene, ground and cars driven by TestVehicleAI,
 * whose counters show what a tap asked for. TapAndCameraTest adds a fake camera source and fake
 * locations, and ActiveCameraTest puts a rig on top. Tests spawn cars into a track's list, step
 * frames or call the tap controller directly, then read the results.
 */
#include <gtest/gtest.h>

#include <memory>

#include "balance/GameBalanceConfig.h"
#include "engine/input/PointerInput.h"
#include "engine/math/Random.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "support/FakeLocations.h"
#include "support/WorldTestSupport.h"
#include "world/ActiveCamera.h"
#include "world/Car.h"
#include "world/IActiveCameraSource.h"
#include "world/PlayerActionsController.h"

namespace zrv_test {
namespace {

using engine::Vector3;

// Hands out whatever pointer the test sets, including null, which is how a test takes the camera
// away.
class FakeCameraSource : public zrv::IActiveCameraSource {
  public:
    engine::Camera* ActiveCamera() const override { return Camera; }
    engine::Camera* Camera = nullptr;
};

class TapAndCameraTest : public WorldFixture {
  protected:
    // Called while the base SetUp builds the container, so the fakes are bound while still empty.
    // The camera and track are filled in afterwards, through the same objects.
    void Bind(engine::Container& container) override {
        container.BindInstance<zrv::IActiveCameraSource>(_cameras);
        container.BindInstance<zrv::IVehicleLocations>(_locations);
        container.BindSingle<zrv::PlayerActionsController>();
    }
    void SetUp() override {
        WorldFixture::SetUp();
        zrv::GameBalanceConfig::Main()->TapRadius = 5.0f;
        engine::GameObject& view = GetScene().CreateObject("Racing Camera");
        // Thirty metres up and thirty back, so the view falls on the origin at 45 degrees.
        view.GetTransform().SetPosition({0.0f, 30.0f, -30.0f});
        view.GetTransform().LookAt({0.0f, 0.0f, 0.0f});
        _cameras.Camera = &view.AddComponent<engine::Camera>();
        _track = &_locations.AddTrack(GetScene().CreateObject("Spawn Point"));
        _locations.SetCurrent(_track);
        _taps = &GetContainer().Resolve<zrv::PlayerActionsController>();
    }

    zrv::Car& SpawnCar(const Vector3& position, FakeLocations::Track* track = nullptr) {
        // A default argument cannot name the member _track, so null stands for it.
        track = track != nullptr ? track : _track;
        zrv::VehicleSpawnData data;
        data.Location = FakeLocations::Handle(*track);
        data.Position = position;
        zrv::Car& car = GetContainer().Resolve<zrv::Car::Factory>().Create(data);
        // The car is listed on its track by hand, and a later death does not take it off the list.
        track->ActiveVehicles.push_back(&car);
        return car;
    }
    // Uses the camera as it stands at the time of the call, so it needs a camera and the point
    // goes stale once that camera moves.
    engine::Vector2 ScreenPointOf(const Vector3& world) const {
        const Vector3 p = _cameras.Camera->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    static int Returns(zrv::Vehicle& v) {
        return v.GetGameObject().GetComponent<TestVehicleAI>()->ReturnCalls;
    }

    FakeCameraSource _cameras;
    FakeLocations _locations;
    FakeLocations::Track* _track = nullptr;
    zrv::PlayerActionsController* _taps = nullptr;
};

// With a radius of 5 m, the cars at 3, 3 and 3.5 m from the pressed point are reached by one press
// and the car at 25 m is not.
TEST_F(TapAndCameraTest, APressTapsEveryVehicleNearItsGroundPoint) {
    zrv::Car& a = SpawnCar({-3.0f, 0.2f, 0.0f});
    zrv::Car& b = SpawnCar({3.0f, 0.2f, 0.0f});
    zrv::Car& c = SpawnCar({0.0f, 0.2f, 3.5f});
    zrv::Car& far = SpawnCar({25.0f, 0.2f, 0.0f});
    Frames(2);

    // Through the engine's pointer: the press is seen in the next frame.
    GetEngine().Pointer().InjectTap(ScreenPointOf({0.0f, 0.0f, 0.0f}));
    Frames(1);
    EXPECT_EQ(Returns(a), 1);  // standing still: each one is returned to the track
    EXPECT_EQ(Returns(b), 1);
    EXPECT_EQ(Returns(c), 1);
    EXPECT_EQ(Returns(far), 0);
    Frames(1);  // the release frame taps nothing
    EXPECT_EQ(Returns(a), 1);
}

TEST_F(TapAndCameraTest, TapsThatFindNoTerrainOrNoVehicleDoNothing) {
    zrv::Car& car = SpawnCar({0.0f, 0.2f, 0.0f});
    // Half of 1.8 m is 0.9 m, which leaves 5.05 m between the point and the body, just over the
    // radius of 5 m.
    Frames(2);
    // The car's body is 1.8 m wide: a ground point 5.95 m to its side is just beyond the tap radius.
    EXPECT_EQ(_taps->TapAt(ScreenPointOf({5.95f, 0.0f, 0.0f})), 0);
    // The top of the screen looks over the ground's far edge into the sky.
    _cameras.Camera->GetGameObject().GetTransform().SetPosition({0.0f, 2.0f, -30.0f});
    // From here the camera looks level, so a ray through the upper part of the screen climbs and
    // never meets the ground.
    _cameras.Camera->GetGameObject().GetTransform().LookAt({0.0f, 2.0f, 0.0f});
    EXPECT_EQ(_taps->TapAt({540.0f, 1900.0f}), 0);
    EXPECT_EQ(Returns(car), 0);

    // Comes last, because ScreenPointOf cannot work without a camera; the point below is given in
    // plain screen numbers.
    _cameras.Camera = nullptr;
    EXPECT_EQ(_taps->TapAt({540.0f, 960.0f}), 0);
}

TEST_F(TapAndCameraTest, ATapJustInsideTheRadiusCounts) {
    zrv::Car& car = SpawnCar({0.0f, 0.2f, 0.0f});
    Frames(2);
    // Here 5.8 - 0.9 leaves 4.9 m to the body. Measured to the car's centre, the tap would miss,
    // so this also shows that the distance is taken to the body.
    EXPECT_EQ(_taps->TapAt(ScreenPointOf({5.8f, 0.0f, 0.0f})), 1);
    EXPECT_EQ(Returns(car), 1);
}

class ActiveCameraTest : public TapAndCameraTest {
  protected:
    void SetUp() override {
        TapAndCameraTest::SetUp();
        engine::GameObject& rig = GetScene().CreateObject("Camera Rig");
        rig.GetTransform().SetPosition({0.0f, 20.0f, -20.0f});
        _rig = &rig.AddComponent<zrv::ActiveCamera>();
        // The rig is created after the base SetUp has composed the scene, so its dependencies are
        // handed over by this explicit call.
        GetContainer().Call(_rig, &zrv::ActiveCamera::Construct);
    }
    Vector3 RigPosition() const { return _rig->GetGameObject().GetTransform().Position(); }

    zrv::ActiveCamera* _rig = nullptr;
};

TEST_F(ActiveCameraTest, WithoutVehiclesTheRigStaysWhereItIs) {
    Frames(10);
    EXPECT_EQ(_rig->FollowedVehicle(), nullptr);
    EXPECT_EQ(RigPosition(), (Vector3{0.0f, 20.0f, -20.0f}));
}

TEST_F(ActiveCameraTest, FollowConvergesOnTheVehicleWithoutOvershooting) {
    zrv::Car& car = SpawnCar({10.0f, 0.2f, 10.0f});
    Frames(30);  // settled on its wheels
    const Vector3 target = car.GetGameObject().GetTransform().Position();
    // The rig has been following during the settling frames, so it is put back to start about 37 m
    // away.
    _rig->GetGameObject().GetTransform().SetPosition({0.0f, 20.0f, -20.0f});
    float previous = Vector3::Distance(RigPosition(), target);
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        const float distance = Vector3::Distance(RigPosition(), target);
        // A rig that passed the target would move away from it again, so the distance may never
        // grow beyond a small rounding allowance.
        EXPECT_LE(distance, previous + 1e-4f) << "frame " << i;
        previous = distance;
    }
    EXPECT_EQ(_rig->FollowedVehicle(), &car);
    EXPECT_LT(previous, 0.01f);
    // About 0.3 s of smoothing: after one smoothing time most of the way is done.
    _rig->GetGameObject().GetTransform().SetPosition(target + Vector3{0.0f, 10.0f, 0.0f});
    // Fifteen frames, in which the 10 m gap must shrink to less than half.
    Seconds(0.3f);
    EXPECT_LT(Vector3::Distance(RigPosition(), target), 10.0f * 0.5f);
}

TEST_F(ActiveCameraTest, SmoothingStopsOnTheTargetInsteadOfPassingIt) {
    Vector3 velocity{0.0f, 0.0f, 50.0f};  // rushing towards and past the target
    // At 50 units per second, a step of 0.02 s covers 1 unit, ten times the 0.1 that is left.
    const Vector3 result =
        zrv::ActiveCamera::SmoothDamp({0.0f, 0.0f, -0.1f}, Vector3::Zero(), velocity, 0.3f, 0.02f);
    EXPECT_EQ(result, Vector3::Zero());
    // The velocity is passed by reference and kept for the next step; if it were not cleared, the
    // rig would leave the target again.
    EXPECT_EQ(velocity, Vector3::Zero());
}

TEST_F(ActiveCameraTest, ADeadVehicleIsReplacedByALivingOne) {
    // The choice between the two cars is random. The seed makes a run repeatable, and the test
    // still accepts either car as the first.
    engine::Random::Seed(11);
    zrv::Car& first = SpawnCar({-10.0f, 0.2f, 0.0f});
    zrv::Car& second = SpawnCar({10.0f, 0.2f, 0.0f});
    Frames(1);
    zrv::Vehicle* followed = _rig->FollowedVehicle();
    ASSERT_TRUE(followed == &first || followed == &second);
    zrv::Vehicle* other = followed == &first ? &second : &first;

    followed->TakeDamage(1000.0f);
    // Dying vehicles stay in the list, so the pick may land on it again, but never stays there.
    Frames(30);
    EXPECT_EQ(_rig->FollowedVehicle(), other);

    other->TakeDamage(1000.0f);
    Frames(30);
    EXPECT_FALSE(_rig->FollowedVehicle()->IsAlive()) << "no living vehicle: it keeps a dying one";
}

TEST_F(ActiveCameraTest, AfterATrackChangeItFollowsALivingCarOfTheNewTrack) {
    zrv::Car& old = SpawnCar({-10.0f, 0.2f, 0.0f});
    Frames(1);
    ASSERT_EQ(_rig->FollowedVehicle(), &old);

    // The old track's cars are suspended, not dead; the new track holds a dying car and a living one.
    FakeLocations::Track& next = _locations.AddTrack(GetScene().CreateObject("Next Spawn Point"));
    zrv::Car& dying = SpawnCar({0.0f, 0.2f, 20.0f}, &next);
    zrv::Car& living = SpawnCar({10.0f, 0.2f, 20.0f}, &next);
    dying.TakeDamage(1000.0f);
    // A suspended car still counts as alive, so the rig has to leave it because of the track
    // change and not because of a death.
    old.SetSuspended(true);
    _locations.SetCurrent(&next);
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        // Checked from the first frame after the change, so even a brief choice of the old or the
        // dying car fails.
        ASSERT_EQ(_rig->FollowedVehicle(), &living) << "frame " << i;
    }
}

}  // namespace
}  // namespace zrv_test
