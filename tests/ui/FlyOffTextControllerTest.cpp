/*
 * Checks the path from a finish-line signal to a text on screen. The fixture binds a pool of
 * fly-off texts, their factory and the controller, then places a car; the test fires the crossing
 * on the bus and looks among the pool's copies for the text that appeared.
 */
#include "ui/worldspace/FlyOffTextController.h"

#include <gtest/gtest.h>

#include "common/Money.h"
#include "common/NumericsExtensions.h"
#include "common/Signals.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "support/EconomyTestFixture.h"
#include "support/WorldSpaceFixture.h"
#include "ui/worldspace/FlyOffText.h"
#include "world/Car.h"
#include "world/VehicleSignals.h"

namespace zrv::testing {
namespace {

// The controller among the real economy services, over a pool of the fly-off template.
class FlyOffTextControllerTest : public EconomyFixture {
  protected:
    void SetUp() override {
        Bus.DeclareSignal<CameraChangedSignal>(true);
        Container.BindInstance<zrv_test::FakeCameraSource, IActiveCameraSource>(_cameras);
        // The pool, factory, controller and location are all set up before Compose puts the scene
        // together.
        engine::BindPool<FlyOffText::FlyOffDamagePool>(
            Container, {zrv_test::WorldSpaceScene::FlyOffTemplate(), FlyOffText::INITIAL_POOL_SIZE,
                        FlyOffText::POOL_GROUP});
        Container.BindSingle<FlyOffText::Factory>();
        Container.BindSingle<FlyOffTextController>();
        AddLocation("Dunes");
        Compose("Dunes");
        _car = &Scene.CreateObject("Car").AddComponent<Car>();
        _car->GetGameObject().GetTransform().SetPosition({5.0f, 0.5f, -2.0f});
    }

    FlyOffText::FlyOffDamagePool& Pool() { return Container.Resolve<FlyOffText::FlyOffDamagePool>(); }
    // The one text in flight, or null.
    FlyOffText* Flying() {
        // Idle copies stay under the pool's group but are inactive, so an active child is one in
        // flight.
        for (size_t i = 0; i < Pool().Group().ChildCount(); ++i) {
            engine::GameObject& copy = *Pool().Group().Child(i);
            if (copy.IsActiveSelf()) {
                return copy.GetComponent<FlyOffText>();
            }
        }
        return nullptr;
    }

    zrv_test::FakeCameraSource _cameras;
    Car* _car = nullptr;
};

TEST_F(FlyOffTextControllerTest, ACrossingShowsTheRewardInWhiteThreeUnitsAboveTheVehicle) {
    State().ActualFinishReward().Set(Money(1500));
    Bus.Fire(FinishLineCrossedSignal{_car});
    // Exactly one active copy means that the first one Flying finds is the only one.
    ASSERT_EQ(Pool().ActiveCount(), 1u);
    FlyOffText* text = Flying();
    ASSERT_NE(text, nullptr);
    // The expected text comes from the game's own formatter, so a change of number format does not
    // break this test.
    EXPECT_EQ(text->Label()->GetText(), NumericsExtensions::ToUIString(Money(1500)));
    EXPECT_EQ(text->Label()->Color(), engine::Color::White());
    // The car stands at height 0.5, and 0.5 + 3 = 3.5; x and z stay the car's own.
    EXPECT_EQ(text->GetGameObject().GetTransform().Position(), engine::Vector3(5.0f, 3.5f, -2.0f));
    EXPECT_EQ(Log.ErrorCount(), 0u);
}

}  // namespace
}  // namespace zrv::testing
