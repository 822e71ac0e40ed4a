/*
 * Drives cars and boxes into each other, onto the ground and through triggers, and checks which
 * enter events reach which object, how often and in what order. The fixture lays the ground before
 * every test; a recorder component then logs what its object's hooks receive while the world is
 * stepped, and the test reads that log afterwards. Recorders are attached before the first step,
 * so no early contact is missed. The trigger tests get the same ground through a derived fixture,
 * and the last test has two objects write into one shared log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContactRecorder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "support/PhysicsFixture.h"

namespace {

using engine::Collider;
using engine::Quaternion;
using engine::Vector3;
using zrv_test::ContactRecorder;
using zrv_test::PhysicsFixture;

class ContactEventTest : public PhysicsFixture {
  protected:
    void SetUp() override { CreateGround(); }
    // The pointer comes straight from the component lookup and the tests dereference it unchecked,
    // so pass only objects that have a collider.
    static Collider* ColliderOf(engine::GameObject& o) { return o.GetComponent<Collider>(); }
};

TEST_F(ContactEventTest, TwoCarsPushingForASecondReportOneCollisionEnterEach) {
    engine::GameObject& a = SpawnCar({0.0f, 0.5f, 0.0f});
    // Turned by 180°, B faces A from 6 m away, so the same positive torque on both cars drives
    // them together.
    engine::GameObject& b = SpawnCar({0.0f, 0.5f, 6.0f}, Quaternion::Euler(0.0f, 180.0f, 0.0f));
    auto& recordA = a.AddComponent<ContactRecorder>();
    auto& recordB = b.AddComponent<ContactRecorder>();
    Settle();
    zrv_test::SetMotorTorque(a, 800.0f);
    zrv_test::SetMotorTorque(b, 800.0f);
    // Drive into each other, then keep pushing nose to nose for a second.
    int touchingSteps = 0;
    for (int i = 0; i < 150; ++i) {
        Step();
        const float gap = Vector3::Distance(a.GetTransform().Position(), b.GetTransform().Position());
        // Counts the steps on which the centres are closer than 4.05 m. More than 50 of the 150
        // must qualify, which shows that the single enter event below covers a long contact and
        // not a brief tap.
        touchingSteps += gap < 4.05f ? 1 : 0;
    }
    EXPECT_GT(touchingSteps, 50);
    // Fatal on purpose: `front()` on an empty vector below would be undefined behaviour.
    ASSERT_EQ(recordA.Collisions.size(), 1u);
    ASSERT_EQ(recordB.Collisions.size(), 1u);
    const engine::Collision& hitA = recordA.Collisions.front();
    EXPECT_EQ(hitA.ThisCollider, ColliderOf(a));
    EXPECT_EQ(hitA.OtherCollider, ColliderOf(b));
    EXPECT_EQ(hitA.OtherRigidbody, b.GetComponent<engine::Rigidbody>());
    // The normal pushes A back, towards -z; A was the faster one towards +z.
    EXPECT_LT(hitA.Normal.z, -0.9f);
    EXPECT_GT(hitA.RelativeVelocity.z, 0.0f);
    EXPECT_EQ(recordB.Collisions.front().OtherCollider, ColliderOf(a));
    // The same contact seen from B: the normal has the opposite sign, since it pushes B towards
    // +z.
    EXPECT_GT(recordB.Collisions.front().Normal.z, 0.9f);
}

TEST_F(ContactEventTest, RestingBoxReportsTheGroundOnceAndWheelsNever) {
    engine::GameObject& box = CreateBox({0.0f, 1.0f, 10.0f}, Vector3::One(), 5.0f);
    auto& recordBox = box.AddComponent<ContactRecorder>();
    engine::GameObject& car = SpawnCar({0.0f, 0.5f, 0.0f});
    auto& recordCar = car.AddComponent<ContactRecorder>();
    StepSeconds(5.0f);
    ASSERT_EQ(recordBox.Collisions.size(), 1u);
    // The ground has a collider but no rigidbody, so the body pointer is null while the collider
    // pointer is still set.
    EXPECT_EQ(recordBox.Collisions.front().OtherRigidbody, nullptr);
    EXPECT_EQ(recordBox.Collisions.front().OtherCollider->GetGameObject().Name(), "Ground");
    // The car has stood on its wheels for the whole run, yet wheel support must not count as a
    // collision.
    EXPECT_TRUE(recordCar.Collisions.empty());
}

TEST_F(ContactEventTest, StaticSideHearsTheCollisionToo) {
    // The recorder sits on the floor, which does not move. Its top is at 5.1 and the box's
    // underside at 5.5, so the box drops 0.4 m onto it.
    engine::GameObject& floor = CreateBox({0.0f, 5.0f, 0.0f}, {4.0f, 0.2f, 4.0f});
    auto& recordFloor = floor.AddComponent<ContactRecorder>();
    engine::GameObject& box = CreateBox({0.0f, 6.0f, 0.0f}, Vector3::One(), 1.0f);
    StepSeconds(1.0f);
    ASSERT_EQ(recordFloor.Collisions.size(), 1u);
    EXPECT_EQ(recordFloor.Collisions.front().OtherCollider, ColliderOf(box));
}

TEST_F(ContactEventTest, DisabledColliderIsInvisibleToContactsAndReenablingIsANewContact) {
    engine::GameObject& shelf = CreateBox({0.0f, 3.0f, 0.0f}, {4.0f, 0.2f, 4.0f});
    ColliderOf(shelf)->SetEnabled(false);
    engine::GameObject& box = CreateBox({0.0f, 5.0f, 0.0f}, Vector3::One(), 1.0f);
    auto& record = box.AddComponent<ContactRecorder>();
    StepSeconds(2.0f);
    // Fell through the shelf onto the ground.
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.05f);
    ASSERT_EQ(record.Collisions.size(), 1u);
    EXPECT_EQ(record.Collisions.front().OtherCollider->GetGameObject().Name(), "Ground");
    // Off and on again while resting: the ground contact starts anew.
    ColliderOf(box)->SetEnabled(false);
    Step();
    ColliderOf(box)->SetEnabled(true);
    Step(5);
    EXPECT_EQ(record.Collisions.size(), 2u);
}

TEST_F(ContactEventTest, HookMayChangeTheWorld) {
    engine::GameObject& box = CreateBox({0.0f, 1.0f, 0.0f}, Vector3::One(), 1.0f);
    auto& record = box.AddComponent<ContactRecorder>();
    // The hook takes its own collider out of the world while that collider's collision is being
    // reported, so event delivery has to cope with the change.
    record.OnEnter = [&] { ColliderOf(box)->SetEnabled(false); };
    StepSeconds(1.0f);
    EXPECT_EQ(record.Collisions.size(), 1u);
    EXPECT_FALSE(ColliderOf(box)->IsInWorld());
    // A box still held by the ground would rest at 0.5, so a centre below -1 shows that it kept
    // falling.
    EXPECT_LT(box.GetTransform().Position().y, -1.0f);  // falls through the ground, silently
}

class TriggerEventTest : public ContactEventTest {};

TEST_F(TriggerEventTest, CarDrivingThroughATriggerEntersOnceAndKeepsItsWheelsOnTheGround) {
    // The gate spans z from 14.5 to 15.5 and y from -0.5 to 2.5. It therefore reaches below the
    // ground, and every wheel has to pass through it without losing the ground or standing on the
    // gate.
    engine::GameObject& gate = CreateTrigger({0.0f, 1.0f, 15.0f}, {10.0f, 3.0f, 1.0f});
    auto& recordGate = gate.AddComponent<ContactRecorder>();
    int listened = 0;
    Collider* listenedOther = nullptr;
    // The lambda writes to locals by reference. They are declared before the subscription and so
    // are destroyed after it.
    engine::Subscription listener = ColliderOf(gate)->AddTriggerEnterListener([&](Collider& other) {
        ++listened;
        listenedOther = &other;
    });
    engine::GameObject& car = SpawnCar({0.0f, 0.5f, 0.0f});
    auto& recordCar = car.AddComponent<ContactRecorder>();
    Settle();
    zrv_test::SetMotorTorque(car, 800.0f);
    int airborneWheelSteps = 0;
    // The step cap ends the loop if the car never gets there; the position check below then fails
    // instead of the test hanging.
    while (car.GetTransform().Position().z < 25.0f && World().StepCount() < 1000) {
        Step();
        for (int i = 0; i < 4; ++i) {
            // Sums over the four wheels and all steps, so one wheel off the ground for a single
            // step already fails the test.
            airborneWheelSteps += zrv_test::Wheel(car, i).IsGrounded() ? 0 : 1;
        }
    }
    EXPECT_GE(car.GetTransform().Position().z, 25.0f);
    EXPECT_EQ(airborneWheelSteps, 0);
    ASSERT_EQ(recordGate.Triggers.size(), 1u);
    EXPECT_EQ(recordGate.Triggers.front(), ColliderOf(car));
    EXPECT_EQ(listened, 1);
    EXPECT_EQ(listenedOther, ColliderOf(car));
    ASSERT_EQ(recordCar.Triggers.size(), 1u);
    EXPECT_EQ(recordCar.Triggers.front(), ColliderOf(gate));
    EXPECT_TRUE(recordCar.Collisions.empty());
}

TEST_F(TriggerEventTest, EveryEnteringColliderOfABodyCounts) {
    engine::GameObject& gate = CreateTrigger({0.0f, 2.0f, 0.0f}, {10.0f, 1.0f, 10.0f});
    auto& recordGate = gate.AddComponent<ContactRecorder>();
    engine::GameObject& body = GetScene().CreateObject("Body");
    body.GetTransform().SetPosition({0.0f, 5.0f, 0.0f});
    body.AddComponent<engine::Rigidbody>(2.0f);
    auto& first = body.AddComponent<engine::BoxCollider>(Vector3::One());
    // The child has no rigidbody of its own: its sphere belongs to the parent's body and falls
    // with it, 2 m to the side but still within the gate's 5 m half width.
    engine::GameObject& side = GetScene().CreateObject("Side", &body);
    side.GetTransform().SetLocalPosition({2.0f, 0.0f, 0.0f});
    auto& second = side.AddComponent<engine::SphereCollider>(0.5f);
    StepSeconds(2.0f);
    ASSERT_EQ(recordGate.Triggers.size(), 2u);
    // Both colliders must be in the log, in either order.
    EXPECT_NE(std::find(recordGate.Triggers.begin(), recordGate.Triggers.end(), &first),
              recordGate.Triggers.end());
    EXPECT_NE(std::find(recordGate.Triggers.begin(), recordGate.Triggers.end(), &second),
              recordGate.Triggers.end());
}

TEST_F(TriggerEventTest, InactiveTriggerRaisesNothing) {
    engine::GameObject& gate = CreateTrigger({0.0f, 2.0f, 0.0f}, {10.0f, 1.0f, 10.0f});
    auto& recordGate = gate.AddComponent<ContactRecorder>();
    gate.SetActive(false);
    CreateBox({0.0f, 5.0f, 0.0f}, Vector3::One(), 1.0f);
    StepSeconds(2.0f);
    // By now the box lies on the ground with its top at 1.0, below the gate's underside at 1.5.
    // Switching the gate on therefore finds nothing inside it, and the earlier fall must not be
    // reported late.
    gate.SetActive(true);
    Step(5);
    EXPECT_TRUE(recordGate.Triggers.empty());
}

}  // namespace

namespace {

// Appends its object's name to a shared log on every collision.
class OrderRecorder : public engine::Component {
  public:
    // Keeps a reference and no copy, so the log must outlive every step that can raise a
    // collision.
    explicit OrderRecorder(std::vector<std::string>& log) : _log(log) {}
    void OnCollisionEnter(const engine::Collision& /*collision*/) override {
        _log.push_back(GetGameObject().Name());
    }

  private:
    std::vector<std::string>& _log;
};

TEST_F(ContactEventTest, ContactsOfOneStepArriveInTheOrderTheCollidersWereMadeWhereverTheyLie) {
    // The second box's collider takes memory freed just before, below the first one's: a list kept by
    // address would report it first.
    void* hole = ::operator new(sizeof(engine::BoxCollider));
    engine::GameObject& first = CreateBox({0.0f, 2.0f, 0.0f}, Vector3::One(), 5.0f, 0, "First");
    ::operator delete(hole);
    // Same height, size and mass as the first box, so both land on the same step; 4 m apart, they
    // never touch each other.
    engine::GameObject& second = CreateBox({4.0f, 2.0f, 0.0f}, Vector3::One(), 5.0f, 0, "Second");
    std::vector<std::string> log;
    first.AddComponent<OrderRecorder>(log);
    second.AddComponent<OrderRecorder>(log);
    StepSeconds(2.0f);
    // Comparing whole vectors also checks that each box reported exactly once.
    EXPECT_EQ(log, (std::vector<std::string>{"First", "Second"}));
}

}  // namespace
