// The game is sent to the background with cars on the track, then the process ends and starts again from
// the same data directory: every car comes back where it stood, facing the same way and heading for the
// same waypoint, and drives on.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"
#include "portfolio/GameSave.h"
#include "portfolio/PortfolioManager.h"
#include "portfolio/VehicleToken.h"
#include "support/RunningGame.h"
#include "support/TempDirectory.h"
#include "world/IVehicleAI.h"
#include "world/Vehicle.h"

namespace {

using zrv::VehicleToken;

constexpr int CARS = 3;

// What a car is at one moment, in the save file's terms.
VehicleToken StateOf(const zrv::Vehicle& vehicle) {
    const engine::Transform& transform = vehicle.GetGameObject().GetTransform();
    const engine::Vector3 p = transform.Position();
    return VehicleToken{vehicle.AI().CurrentNode(), vehicle.AI().IsOnStartingPath(), p.x, p.y, p.z,
                        transform.EulerAngles().y};
}

// Shortest way between two headings, degrees.
float HeadingGap(float a, float b) {
    const float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

void ExpectSameCar(const VehicleToken& actual, const VehicleToken& expected, float tolerance,
                   const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(actual.NextWaypointIndex, expected.NextWaypointIndex);
    EXPECT_EQ(actual.IsOnStartingPath, expected.IsOnStartingPath);
    EXPECT_NEAR(actual.PositionX, expected.PositionX, tolerance);
    EXPECT_NEAR(actual.PositionY, expected.PositionY, tolerance);
    EXPECT_NEAR(actual.PositionZ, expected.PositionZ, tolerance);
    EXPECT_LT(HeadingGap(actual.RotationY, expected.RotationY), 0.01f);
}

std::vector<VehicleToken> SavedVehicles(const std::filesystem::path& saveFile, const std::string& track) {
    std::ifstream in(saveFile);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const engine::Result<zrv::GameSaveData> save = zrv::GameSave::TryParse(text);
    EXPECT_TRUE(save) << save.Error();
    if (save) {
        for (const zrv::MapToken& map : save.Value().Maps) {
            if (map.MapName == track) {
                return map.Vehicles.value_or(std::vector<VehicleToken>{});
            }
        }
    }
    ADD_FAILURE() << "no record of " << track << " in the save file";
    return {};
}

TEST(VehicleRestoreTest, CarsSavedOnPauseComeBackWhereTheyStoodAfterARestart) {
    support::TempDirectory directory;
    engine::LogCapture log;
    std::vector<VehicleToken> atPause;
    std::vector<VehicleToken> inFile;
    std::string track;
    {
        zrv_test::RunningGame game(directory.Path());
        game.SetCarsLevel(CARS);
        track = game.StartTrackName();
        game.StartMainScene();
        // Until every car is out and the first has left the lead-in for the lap: both kinds of waypoint.
        for (int i = 0; i < 60 * 30; ++i) {
            game.Frames(1);
            const std::vector<zrv::Vehicle*>& cars = game.Vehicles();
            if (cars.size() == CARS && !cars.front()->AI().IsOnStartingPath() && i > 60 * 8) {
                break;
            }
        }
        const std::vector<zrv::Vehicle*>& cars = game.Vehicles();
        ASSERT_EQ(cars.size(), static_cast<size_t>(CARS));
        ASSERT_FALSE(cars.front()->AI().IsOnStartingPath());
        for (const zrv::Vehicle* car : cars) {
            ASSERT_TRUE(car->IsAlive());
            atPause.push_back(StateOf(*car));
        }

        // A save already under way would hold the pause's save back to a frame that never comes.
        game.Portfolio().WaitForSave();
        game.Engine().SetApplicationPaused(true);
        game.Portfolio().WaitForSave();
        inFile = SavedVehicles(game.Portfolio().SaveFilePath(), track);
        // The process ends while in the background.
    }

    ASSERT_EQ(inFile.size(), atPause.size());
    for (size_t i = 0; i < inFile.size(); ++i) {
        // The file holds the numbers exactly.
        EXPECT_EQ(inFile[i], atPause[i]) << "car " << i;
    }

    zrv_test::RunningGame game(directory.Path());
    game.StartMainScene();
    // Frames too short for a physics step: the cars as the restore put them.
    for (int i = 0; i < 10 && game.Controller().Vehicles() == nullptr; ++i) {
        game.Frames(1, 0.001f);
    }
    ASSERT_NE(game.Controller().Vehicles(), nullptr);
    ASSERT_EQ(game.CurrentLocation().LocationName, track);
    const std::vector<zrv::Vehicle*>& restored = game.Vehicles();
    ASSERT_EQ(restored.size(), inFile.size());
    for (size_t i = 0; i < restored.size(); ++i) {
        ASSERT_TRUE(restored[i]->IsAlive());
        ExpectSameCar(StateOf(*restored[i]), inFile[i], 0.0f, "car " + std::to_string(i));
    }

    // They drive on from there along their waypoints, and no new car is needed.
    game.Frames(60 * 3);
    ASSERT_EQ(restored.size(), inFile.size());
    for (size_t i = 0; i < restored.size(); ++i) {
        const engine::Vector3 now = restored[i]->GetGameObject().GetTransform().Position();
        const engine::Vector3 then{inFile[i].PositionX, inFile[i].PositionY, inFile[i].PositionZ};
        EXPECT_GT(engine::Vector3::Distance(now, then), 3.0f) << "car " << i << " stayed put";
    }
    EXPECT_EQ(log.ErrorCount(), 0u);
}

}  // namespace
