// A headless run draws nothing, so its main scene says so, and what only changes the look of the cars
// (their tyres spinning and steering) is left undone while they drive.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "support/RunningGame.h"
#include "support/TempDirectory.h"
#include "world/IVehicleAI.h"
#include "world/Vehicle.h"

namespace {

TEST(HeadlessLooksTest, TheHeadlessMainSceneIsNotDrawnAndItsCarsTyresHoldStill) {
    support::TempDirectory directory;
    zrv_test::RunningGame game(directory.Path());
    game.StartMainScene();
    EXPECT_FALSE(game.Engine().ActiveScene()->IsDrawn());

    game.Frames(120);
    ASSERT_FALSE(game.Vehicles().empty());
    const zrv::Vehicle& car = *game.Vehicles().front();
    const engine::Quaternion tyre = car.GetParts().Tyres[2]->LocalRotation();
    const engine::Quaternion pivot = car.GetParts().Tyres[4]->LocalRotation();
    game.Frames(60);
    EXPECT_GT(car.AI().Velocity(), 1.0f);
    EXPECT_TRUE(car.GetParts().Tyres[2]->LocalRotation() == tyre);
    EXPECT_TRUE(car.GetParts().Tyres[4]->LocalRotation() == pivot);
}

}  // namespace
