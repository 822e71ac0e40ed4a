/*
 * Checks that track files load into templates and that a template built in a physics scene makes a
 * working track. Shipped tracks are loaded once and cached. TrackScene instantiates them through a
 * container holding the signal bus, and the tests then compare the objects with the layout kept by
 * TrackOutline, cast rays, or slide a body over the finish line and read the vehicles collected
 * from the crossing signal. The index tests instead point the global resource root at a temporary
 * directory, and must put it back because the other loads go through the same root.
 */
#include "world/track/TrackLoader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "balance/LocationsBalanceConfig.h"
#include "common/GameLayers.h"
#include "common/Signals.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Camera.h"
#include "engine/signals/SignalBus.h"
#include "engine/storage/Resources.h"
#include "support/PhysicsFixture.h"
#include "support/ShippedTracks.h"
#include "support/TempDirectory.h"
#include "support/TrackTestVehicle.h"
#include "world/ActiveCamera.h"
#include "world/Location.h"
#include "world/Node.h"
#include "world/Path.h"
#include "world/VehicleSignals.h"
#include "world/track/TrackOutline.h"

namespace {

namespace Layers = engine::Layers;
using engine::Vector3;
using zrv::GameLayers;

using TestVehicle = zrv_test::TrackTestVehicle;

// Serves both as the expected load order and as the parameter list of the ShippedTrack suite, so a
// name added to it puts that track through the whole suite.
const std::vector<std::string>& SHIPPED = support::SHIPPED_TRACKS;

// Loads on the first call and keeps the result for the rest of the run. That first call must come
// while the resource root is the normal one, or the wrong set would stay cached.
const std::vector<zrv::LocationTemplate>& Shipped() {
    static const std::vector<zrv::LocationTemplate> templates = zrv::TrackLoader::LoadAll();
    return templates;
}

// Looks a template up by its exact name. An unknown name records a failure without stopping the
// test, since a function that returns a value cannot use gtest's fatal assertions.
const zrv::LocationTemplate& ShippedNamed(const std::string& name) {
    for (const auto& t : Shipped()) {
        if (t.LocationName == name) {
            return t;
        }
    }
    // Static, so that the reference returned for an unknown name stays valid after the call.
    static const zrv::LocationTemplate none;
    ADD_FAILURE() << "no shipped track " << name;
    return none;
}

TEST(TrackLoader, LoadsEveryShippedTrackInTheOrderOfTheLocationTable) {
    engine::LogCapture log;
    std::vector<std::string> names;
    // Loads afresh instead of using Shipped(): a cached result would do no work while the capture
    // listens, and the error count would prove nothing.
    for (const auto& t : zrv::TrackLoader::LoadAll()) {
        names.push_back(t.LocationName);
        EXPECT_TRUE(t.Template.IsValid());
        EXPECT_NE(t.VehicleType, zrv::VehicleType::Undefined);
        EXPECT_FALSE(t.LocationIcon.empty());
    }
    EXPECT_EQ(names, SHIPPED);
    EXPECT_EQ(log.ErrorCount(), 0u);

    std::vector<std::string> balanceNames;
    for (const auto& row : zrv::LocationsBalanceConfig::Instance()->Items()) {
        // A row without a name becomes an empty string, which shows up in the comparison instead
        // of an empty optional being dereferenced.
        balanceNames.push_back(row->LocationName.value_or(""));
    }
    EXPECT_EQ(names, balanceNames) << "each track is a location row of the balance, in its order";
}

// A scene with physics, a container and the signals a track uses.
class TrackScene : public zrv_test::PhysicsFixture {
  protected:
    TrackScene() : _container(GetScene()) {
        _bus.DeclareSignal<zrv::FinishLineCrossedSignal>();
        _bus.DeclareSignal<zrv::BoosterStateChangedSignal>();
        _container.BindInstance(_bus);
        // The handler only records the vehicle, in order of arrival, so tests can check both how
        // many signals came and whom they named.
        _crossings = _bus.Subscribe<zrv::FinishLineCrossedSignal>(
            [this](const zrv::FinishLineCrossedSignal& s) { _crossed.push_back(s.Vehicle); });
    }

    zrv::Location& Create(const zrv::LocationTemplate& t) {
        engine::GameObject& root = _container.InstantiateTemplate(t.Template);
        zrv::Location* location = root.GetComponent<zrv::Location>();
        EXPECT_NE(location, nullptr);
        return *location;
    }

    // A body sliding at `speed` along `direction` from `from`, for `seconds`.
    void Slide(engine::GameObject& body, const Vector3& from, const Vector3& direction, float speed,
               float seconds) {
        // Places the body at the start first, so a second call on the same body repeats the run
        // from the beginning.
        body.GetTransform().SetPositionAndRotation(from, engine::Quaternion::LookRotation(direction));
        auto* rigidbody = body.GetComponent<engine::Rigidbody>();
        // The cast drops a partial step. The distance covered is about speed times seconds: 10 m/s
        // for 1.6 s is 16 m, which takes a body from 8 m before the finish line to about 8 m past
        // it.
        for (int i = 0; i < static_cast<int>(seconds / DT); ++i) {
            // Set again before each step, so that friction, contacts and gravity cannot build up
            // and change the distance covered.
            rigidbody->SetVelocity(direction * speed);
            // Keeps the body from turning away from the direction it was placed in.
            rigidbody->SetAngularVelocity(Vector3::Zero());
            Step();
        }
    }

    // Members are destroyed in reverse order, so the subscription ends before the bus it came
    // from, and the bus outlives the container it is bound to. Keep this order.
    engine::SignalBus _bus;
    engine::Container _container;
    engine::Subscription _crossings;
    std::vector<zrv::Vehicle*> _crossed;
};

// The parameter is a track name. gtest makes a new fixture for each test and name, so tracks do
// not share a scene, though they do share the cached templates.
class ShippedTrack : public TrackScene, public ::testing::WithParamInterface<std::string> {};

TEST_P(ShippedTrack, BuildsItsObjectsFromTheDescription) {
    zrv::Location& location = Create(ShippedNamed(GetParam()));
    const zrv::TrackLayout& layout = location.GetGameObject().GetComponent<zrv::TrackOutline>()->Layout();

    EXPECT_EQ(location.LocationName, GetParam());
    EXPECT_EQ(location.GetGameObject().Name(), GetParam());
    ASSERT_NE(location.CarSpawnPoint, nullptr);
    ASSERT_NE(location.Path, nullptr);
    EXPECT_GE(location.Cameras.size(), 2u);
    EXPECT_LE(location.Cameras.size(), 4u);
    EXPECT_TRUE(location.ActiveVehicles.empty());

    const std::vector<zrv::Node*> nodes = location.Path->GetNodes();
    // Fatal, because the loop below indexes the layout's nodes with the path's count.
    ASSERT_EQ(nodes.size(), layout.Nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        // Compared exactly: position and speed must arrive from the layout unchanged, without even
        // a rounding difference.
        EXPECT_EQ(nodes[i]->Position(), layout.Nodes[i].Position);
        EXPECT_EQ(nodes[i]->AfterNodeMaxSpeed, layout.Nodes[i].Speed);
    }
    EXPECT_FALSE(location.Path->GetStartingNodes().empty());

    ASSERT_NE(location.FinishLine(), nullptr);
    EXPECT_TRUE(location.FinishLine()->IsTrigger());
    // On this layer, rays cast without a mask go through the line. The ray at the end of the next
    // test relies on it.
    EXPECT_EQ(location.FinishLine()->Layer(), Layers::IGNORE_RAYCAST);
    EXPECT_LT(Vector3::Distance(location.FinishLine()->GetGameObject().GetTransform().Position(),
                                nodes[0]->Position()),
              1e-4f);
    ASSERT_NE(location.FinishLineEffect(), nullptr);

    // The first view is the chase camera: it rides a follow rig and looks down at the rig's car.
    ASSERT_FALSE(location.Cameras.empty());
    const engine::GameObject* rig = location.Cameras.front()->GetGameObject().Parent();
    ASSERT_NE(rig, nullptr);
    EXPECT_NE(rig->GetComponent<zrv::ActiveCamera>(), nullptr);
    // Points from the camera to its rig. A dot product above 0.99 with the camera's forward means
    // it looks at the rig to within about 8 degrees.
    const Vector3 toRig =
        rig->GetTransform().Position() - location.Cameras.front()->GetGameObject().GetTransform().Position();
    EXPECT_GT(
        Vector3::Dot(location.Cameras.front()->GetGameObject().GetTransform().Forward(), toRig.Normalized()),
        0.99f);
    for (engine::Camera* camera : location.Cameras) {
        if (camera->GetGameObject().Parent()->GetComponent<zrv::ActiveCamera>() != nullptr) {
            continue;
        }
        // Every fixed camera sees the road: the lap's middle is in front of it.
        const Vector3 toCentre =
            (layout.BoundsMin + layout.BoundsMax) * 0.5f - camera->GetGameObject().GetTransform().Position();
        // Above 0.5 means the lap's middle lies within 60 degrees of the view direction.
        EXPECT_GT(Vector3::Dot(camera->GetGameObject().GetTransform().Forward(), toCentre.Normalized()), 0.5f)
            << camera->GetGameObject().Name();
    }
}

TEST_P(ShippedTrack, GroundCarriesTheRoadAndBarriersLineBothEdges) {
    zrv::Location& location = Create(ShippedNamed(GetParam()));
    const zrv::TrackLayout& layout = location.GetGameObject().GetComponent<zrv::TrackOutline>()->Layout();
    Step();
    // Limits these rays to terrain, so a barrier or the finish line cannot pass for ground.
    const uint32_t terrain = Layers::MaskOf(GameLayers::TERRAIN);
    for (const auto& node : layout.Nodes) {
        engine::RaycastHit hit;
        ASSERT_TRUE(
            World().Raycast(node.Position + Vector3{0.0f, 5.0f, 0.0f}, Vector3::Down(), hit, 10.0f, terrain));
        EXPECT_NEAR(hit.Point.y, layout.GroundHeight, 1e-3f);
    }
    // The side probes (no mask) find a barrier on either side, at the road's edge, but for the pit
    // lane's opening on the left; through the opening nothing stands in the road.
    int openings = 0;
    // Tests every seventh sample of the centre line, which keeps the number of rays down.
    for (size_t i = 0; i < layout.CentreLine.size(); i += 7) {
        const auto& s = layout.CentreLine[i];
        const Vector3 origin = s.Position + Vector3{0.0f, 0.5f, 0.0f};
        for (const float side : {-1.0f, 1.0f}) {
            // Side -1 flips the right-hand vector, so it is the left edge, the only one where a
            // gap is accepted.
            if (side < 0.0f && layout.IsInBarrierGap(s.Distance)) {
                engine::RaycastHit hit;
                // The ray is a full road width long, twice the distance to the edge. On a 12 m
                // road the edge is at 6 m and the ray reaches 12 m, so it may hit something beyond
                // the opening, but nothing nearer than 5.9 m.
                if (World().Raycast(origin, zrv::TrackLayout::Right(s.Heading) * side, hit, layout.Width)) {
                    EXPECT_GT(hit.Distance, layout.Width * 0.5f - 0.1f) << "sample " << i;
                }
                ++openings;
                continue;
            }
            engine::RaycastHit hit;
            // Fatal, because the collider of the hit is dereferenced below.
            ASSERT_TRUE(World().Raycast(origin, zrv::TrackLayout::Right(s.Heading) * side, hit, layout.Width))
                << "sample " << i << " side " << side;
            EXPECT_NEAR(hit.Distance, layout.Width * 0.5f, 0.1f);
            EXPECT_NE(hit.HitCollider->GetGameObject().Name().find("Barrier"), std::string::npos);
        }
    }
    // Works both ways: a track with a pit must have at least one sample in its opening, and a
    // track without one must report no gap.
    EXPECT_EQ(openings > 0, layout.Pit.has_value());
    // Rays pass through the finish line.
    engine::RaycastHit hit;
    ASSERT_TRUE(
        World().Raycast(layout.Nodes[0].Position + Vector3{0.0f, 2.0f, 0.0f}, Vector3::Down(), hit, 5.0f));
    EXPECT_EQ(hit.HitCollider->GetGameObject().Name(), "Ground");
    // The ground ends beyond its margin.
    EXPECT_FALSE(
        World().Raycast(layout.BoundsMax + Vector3{200.0f, 5.0f, 200.0f}, Vector3::Down(), 10.0f, terrain));
}

TEST_P(ShippedTrack, CarAtTheSpawnPointStandsOnTheGround) {
    zrv::Location& location = Create(ShippedNamed(GetParam()));
    const engine::Transform& spawn = location.CarSpawnPoint->GetTransform();
    engine::GameObject& car = SpawnCar(spawn.Position(), spawn.Rotation());
    // Gives the car time to drop onto its wheels and settle before height, speed and tilt are
    // read.
    StepSeconds(2.0f);
    EXPECT_NEAR(car.GetTransform().Position().y, spawn.Position().y, 0.5f);
    EXPECT_LT(car.GetComponent<engine::Rigidbody>()->Velocity().Magnitude(), 0.2f);
    EXPECT_GT(Vector3::Dot(car.GetTransform().Up(), Vector3::Up()), 0.99f);
}

TEST_P(ShippedTrack, CarDrivenDownTheStraightCrossesTheFinishLineOnce) {
    zrv::Location& location = Create(ShippedNamed(GetParam()));
    engine::GameObject& car = SpawnCar(Vector3::Zero());
    // The signal carries a vehicle, so the car needs this component for its crossing to count.
    TestVehicle& vehicle = car.AddComponent<TestVehicle>();
    const engine::Transform& finish = location.FinishLine()->GetGameObject().GetTransform();
    // From 8 m before the line, along the lap at 10 m/s, 1 m off the centre line.
    const Vector3 start =
        finish.Position() - finish.Forward() * 8.0f + finish.Right() * 1.0f + Vector3{0, 0.3f, 0};
    Slide(car, start, finish.Forward(), 10.0f, 1.6f);
    ASSERT_EQ(_crossed.size(), 1u);
    EXPECT_EQ(_crossed[0], &vehicle);
}

// The track name becomes part of the test name, so it must be unique and use only characters gtest
// accepts there.
INSTANTIATE_TEST_SUITE_P(Shipped, ShippedTrack, ::testing::ValuesIn(SHIPPED),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Which crossing colliders count: by their own tag, for the vehicle on their object or nearest ancestor.
struct CrossingCase {
    const char* Name;
    bool IsBodyTagged;
    bool IsVehicleOnRoot;
    bool IsSecondTaggedCollider;
    // The number of signals expected from one pass over the line.
    size_t Signals;
};

class FinishLineCrossing : public TrackScene, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(FinishLineCrossing, CountsTaggedCollidersOfVehicles) {
    const CrossingCase& c = GetParam();
    zrv::Location& location = Create(ShippedNamed("Dunes"));
    // Root: body and (maybe) the vehicle; the body collider on a child, the way vehicle templates nest it.
    engine::GameObject& root = GetScene().CreateObject("Racer");
    root.SetLayer(GameLayers::VEHICLES);
    root.AddComponent<engine::Rigidbody>(500.0f);
    // Null when the case has no vehicle. That case expects no signals, so the null is not compared
    // with anything.
    TestVehicle* vehicle = c.IsVehicleOnRoot ? &root.AddComponent<TestVehicle>() : nullptr;
    engine::GameObject& body = GetScene().CreateObject("Body", &root);
    body.SetLayer(GameLayers::VEHICLES);
    if (c.IsBodyTagged) {
        body.SetTag(zrv::Location::VEHICLE_TAG);
    }
    // The box is 4 m long and centred on the root, so its front starts 6 m before the line and its
    // rear ends about 6 m past it: the whole collider goes through.
    body.AddComponent<engine::BoxCollider>(Vector3{1.8f, 0.8f, 4.0f}, Vector3{0.0f, 0.6f, 0.0f});
    // The roof spans heights 1.1 to 1.5 m, above the body's 0.2 to 1.0 m. Both belong to one
    // vehicle, yet each tagged collider raises its own signal, hence two.
    if (c.IsSecondTaggedCollider) {
        engine::GameObject& roof = GetScene().CreateObject("Roof", &root);
        roof.SetLayer(GameLayers::VEHICLES);
        roof.SetTag(zrv::Location::VEHICLE_TAG);
        roof.AddComponent<engine::BoxCollider>(Vector3{1.4f, 0.4f, 2.0f}, Vector3{0.0f, 1.3f, 0.0f});
    }
    // Starts after the track and the racer are built, so that only errors from the crossing are
    // counted.
    engine::LogCapture log;
    const engine::Transform& finish = location.FinishLine()->GetGameObject().GetTransform();
    Slide(root, finish.Position() - finish.Forward() * 8.0f + Vector3{0, 0.2f, 0}, finish.Forward(), 10.0f,
          1.6f);

    ASSERT_EQ(_crossed.size(), c.Signals);
    for (zrv::Vehicle* crossed : _crossed) {
        EXPECT_EQ(crossed, vehicle);
    }
    // A tagged collider without a vehicle is reported once, while an untagged one is ignored
    // silently.
    EXPECT_EQ(log.ErrorCount(), c.IsBodyTagged && !c.IsVehicleOnRoot ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FinishLineCrossing,
    ::testing::Values(CrossingCase{"TaggedColliderUnderTheVehicle", true, true, false, 1},
                      CrossingCase{"UntaggedCollider", false, true, false, 0},
                      CrossingCase{"TwoTaggedCollidersTwoSignals", true, true, true, 2},
                      CrossingCase{"TaggedColliderOfNoVehicle", true, false, false, 0}),
    [](const ::testing::TestParamInfo<CrossingCase>& info) { return std::string(info.param.Name); });

TEST_F(TrackScene, PutAwayTrackRaisesNoFinishLineEvents) {
    zrv::Location& location = Create(ShippedNamed("Dunes"));
    engine::GameObject& car = SpawnCar(Vector3::Zero());
    car.AddComponent<TestVehicle>();
    const engine::Transform& finish = location.FinishLine()->GetGameObject().GetTransform();
    const Vector3 start = finish.Position() - finish.Forward() * 8.0f + Vector3{0, 0.3f, 0};
    location.GetGameObject().SetActive(false);
    Slide(car, start, finish.Forward(), 10.0f, 1.6f);
    EXPECT_TRUE(_crossed.empty());

    // The same run with the track active must give exactly one signal. This shows that the first
    // run was silent because the track was inactive, not because the car missed the line.
    location.GetGameObject().SetActive(true);
    Slide(car, start, finish.Forward(), 10.0f, 1.6f);
    EXPECT_EQ(_crossed.size(), 1u);
}

// Track files with faults: each is reported and left out, the rest still load.
TEST(TrackLoaderIndex, FaultyEntriesAreLoggedAndSkipped) {
    support::TempDirectory root;
    std::filesystem::create_directories(root / "scene/tracks");
    // Read before the root is switched below, since the temporary directory holds no shipped
    // track.
    const std::string good = *engine::Resources::ReadText("scene/tracks/dunes.json");
    auto write = [&](const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the loader reads it.
        std::ofstream(root / ("scene/tracks/" + name)) << text;
    };
    write("good.json", good);
    // Same content under another file name, so the two clash by track name. The entry listed first
    // in the index wins.
    write("twin.json", good);
    write("broken.json", "{\"name\": ");
    write("index.json",
          R"({"tracks": ["good.json", "absent.json", "broken.json", "../balance/x.json", 7, "twin.json"]})");

    engine::Resources::SetRoot(root.Path());
    engine::LogCapture log;
    const std::vector<zrv::LocationTemplate> templates = zrv::TrackLoader::LoadAll();
    // Put back before the first fatal assertion: a failure there leaves the test, and later tests
    // would go on reading from the temporary root.
    engine::Resources::SetRoot({});

    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(templates[0].LocationName, "Dunes");
    EXPECT_TRUE(log.Contains("Track absent.json: missing"));
    EXPECT_TRUE(log.Contains("Track broken.json: not valid JSON"));
    // No such file exists here either, so this message shows that the form of the name is judged
    // before the file is looked for.
    EXPECT_TRUE(log.Contains("Track ../balance/x.json: not a file name in scene/tracks/"));
    EXPECT_TRUE(log.Contains("Track index scene/tracks/index.json: 7 is not a file name"));
    EXPECT_TRUE(log.Contains("Track twin.json: the name Dunes is already taken by another track"));
    // Six entries, one loaded and five faulty: each fault gives exactly one error.
    EXPECT_EQ(log.ErrorCount(), 5u);
}

TEST(TrackLoaderIndex, MissingOrMalformedIndexLoadsNothing) {
    // In turn: no index file at all, an index that is not an object, and a track list that is not
    // an array.
    for (const char* index : {"", "[1, 2]", "{\"tracks\": 3}"}) {
        // A new directory for each case, so an index written earlier cannot stand in for the
        // missing one.
        support::TempDirectory root;
        std::filesystem::create_directories(root / "scene/tracks");
        if (*index != '\0') {
            std::ofstream(root / "scene/tracks/index.json") << index;
        }
        engine::Resources::SetRoot(root.Path());
        engine::LogCapture log;
        EXPECT_TRUE(zrv::TrackLoader::LoadAll().empty()) << index;
        engine::Resources::SetRoot({});
        EXPECT_EQ(log.ErrorCount(), 1u) << index;
    }
}

}  // namespace
