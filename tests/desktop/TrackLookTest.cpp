/*
 * Plays the shipped tracks in a real window and judges the rendered frames and the draw counters
 * instead of stored reference pictures. One test, repeated for each track name, opens a session,
 * waits for the main scene, then checks the picture, the labels, the boost particles and the
 * framing of the overhead camera. The other keeps a single session, loads the tracks in turn and
 * compares their colour histograms pair by pair. Both measure colours only between WORLD_TOP and
 * WORLD_BOTTOM, so the heads-up display, which every track shares, does not sway the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/desktop/WindowOpener.h"
#include "desktop/DesktopSession.h"
#include "desktop/LabelChecks.h"
#include "engine/di/Container.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "support/ShippedTracks.h"
#include "world/Location.h"
#include "world/LocationsManager.h"
#include "world/Vehicle.h"
#include "world/track/TrackOutline.h"

namespace {

using desktop_test::DesktopSession;
using desktop_test::Frame;

// The racing view between the heads-up display's top panel and its upgrade buttons, at 540 x 960.
constexpr int WORLD_TOP = 190;
constexpr int WORLD_BOTTOM = 770;

zrv::LocationsManager& Locations(engine::Scene& scene) {
    return engine::Container::Of(scene)->Resolve<zrv::LocationsManager>();
}

class TrackLookTest : public ::testing::TestWithParam<const char*> {
  protected:
    // A skip raised here keeps the test body from running, so no session is opened without a
    // display.
    void SetUp() override {
        if (!DesktopSession::HasDisplay()) {
            GTEST_SKIP() << "no display; the test script runs these under a virtual X server";
        }
    }
};

TEST_P(TrackLookTest, TheTrackIsDrawnDressedWithItsCarsTheirEffectsShowAndTheOverheadViewFitsIt) {
    DesktopSession session({GetParam(), 10});
    ASSERT_TRUE(session.IsOpen());
    ASSERT_TRUE(session.RunUntilMainScene());
    session.Run(3.0f);
    const Frame frame = session.Capture();
    // A dressed, lit, shadowed track with cars: many colours, never a blank or flat frame.
    EXPECT_GT(frame.DistinctColours(0, WORLD_TOP, frame.Width, WORLD_BOTTOM), 80);
    const app::WorldView& world = session.FrontEnd().World();
    EXPECT_GE(world.BuiltTrackCount(), 1u);
    EXPECT_GT(world.DynamicVertexCount(), 1000u);
    desktop_test::ExpectEveryLabelInsideItsRect(session.FrontEnd().Ui(), GetParam());

    // A tap on every car: the moving ones boost, and their flames are drawn.
    std::vector<zrv::Vehicle*> vehicles;
    for (const auto& root : session.Scene().Roots()) {
        root->GetComponentsInChildren(vehicles);
    }
    ASSERT_FALSE(vehicles.empty());
    // Particles may be in the air before the taps, so the later check is for growth over this
    // count, not for a count above zero.
    const size_t before = world.ParticleVertexCount();
    for (zrv::Vehicle* vehicle : vehicles) {
        vehicle->OnTap();
    }
    session.Run(0.2f);
    EXPECT_GT(world.ParticleVertexCount(), before);

    // The overhead camera shows the whole track between the heads-up display's panels.
    const zrv::Location* location = Locations(session.Scene()).CurrentLocation();
    ASSERT_NE(location, nullptr);
    for (size_t i = 0; i < location->Cameras.size(); ++i) {
        if (location->Cameras[i]->GetGameObject().Name() != "Overhead") {
            continue;
        }
        // SelectCamera counts from one while the loop counts from zero: index 0 is camera 1.
        ASSERT_TRUE(app::WindowOpener::SelectCamera(session.Scene(), static_cast<int>(i) + 1));
        session.Run(0.1f);
        const engine::Camera& camera = *location->Cameras[i];
        const zrv::TrackOutline& outline = *location->GetGameObject().GetComponent<zrv::TrackOutline>();
        const zrv::TrackLayout& layout = outline.Layout();
        // The four corners of the layout's bounds, taken at the outline's local height 0, stand
        // for the whole track: when they all project inside a screen rectangle, so does the flat
        // area between them.
        for (const float x : {layout.BoundsMin.x, layout.BoundsMax.x}) {
            for (const float z : {layout.BoundsMin.z, layout.BoundsMax.z}) {
                const engine::Vector3 corner =
                    outline.GetGameObject().GetTransform().TransformPoint({x, 0.0f, z});
                const engine::Vector3 screen = camera.WorldToScreenPoint(corner);
                EXPECT_GE(screen.x, 0.0f) << GetParam();
                EXPECT_LE(screen.x, static_cast<float>(camera.PixelWidth())) << GetParam();
                // Origin at the bottom: above the upgrade buttons, below the top panel.
                EXPECT_GE(screen.y, 0.18f * static_cast<float>(camera.PixelHeight())) << GetParam();
                // With a pixel height of 960 the two limits are 172.8 and 787.2, counted from the
                // bottom.
                EXPECT_LE(screen.y, 0.82f * static_cast<float>(camera.PixelHeight())) << GetParam();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tracks, TrackLookTest,
                         ::testing::Values("Dunes", "Suburbs", "Quarry", "Harbour", "Speedway"));

// A plain TEST does not use the fixture above, so its SetUp never runs and the display check is
// repeated here.
TEST(TrackLookTest, EveryTrackHasAColourMakeUpOfItsOwn) {
    if (!DesktopSession::HasDisplay()) {
        GTEST_SKIP() << "no display; the test script runs these under a virtual X server";
    }
    DesktopSession session({"Dunes", 5});
    ASSERT_TRUE(session.IsOpen());
    ASSERT_TRUE(session.RunUntilMainScene());
    const std::vector<std::string>& tracks = support::SHIPPED_TRACKS;
    std::vector<std::array<float, 64>> histograms;
    for (const std::string& track : tracks) {
        // Every track is loaded into the same session, so window size and starting options cannot
        // account for a difference in colour.
        Locations(session.Scene()).LoadLocation(track);
        session.Run(1.0f);
        const Frame frame = session.Capture();
        histograms.push_back(frame.Histogram(0, WORLD_TOP, frame.Width, WORLD_BOTTOM));
    }
    // Half the L1 distance of two histograms: the share of the view whose colour differs.
    for (size_t a = 0; a < tracks.size(); ++a) {
        // Starting at a + 1 compares each pair once and never a track with itself.
        for (size_t b = a + 1; b < tracks.size(); ++b) {
            float distance = 0.0f;
            for (size_t i = 0; i < 64; ++i) {
                distance += std::fabs(histograms[a][i] - histograms[b][i]);
            }
            // Shares add up to 1, so the halved sum runs from 0 (same colours) to 1 (none in
            // common). Shares of 0.6 and 0.4 against 0.3 and 0.7 sum to 0.6, and the half, 0.3,
            // passes.
            EXPECT_GT(distance * 0.5f, 0.25f) << tracks[a] << " and " << tracks[b] << " look alike";
        }
    }
}

}  // namespace
