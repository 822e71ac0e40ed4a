/*
 * Tests the ray and overlap queries of the physics world: what they report, which layers they see,
 * and how soon they notice changes. Simple cases use positions with known answers, while the
 * broader ones send many probes and compare a specialised query with a plainer one: box overlaps
 * with Bullet's contact test, box-only rays with world rays, paired rays with two single rays.
 * Some queries also take an object that keeps nearby results between calls, and those answers must
 * match the ones given without it. Counts of hits and misses at the end of the larger loops make
 * sure that both outcomes really occurred.
 */
#include "engine/physics/NearbyObjects.h"
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <vector>

#include "common/GameLayers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/PhysicsFixture.h"

namespace {

using engine::Collider;
namespace Layers = engine::Layers;
using engine::Quaternion;
using engine::RaycastHit;
using engine::Vector3;
using zrv::GameLayers;
using zrv_test::PhysicsFixture;

// One bit for each layer, so masks can be joined with `|`.
constexpr uint32_t TERRAIN = Layers::MaskOf(GameLayers::TERRAIN);
constexpr uint32_t VEHICLES = Layers::MaskOf(GameLayers::VEHICLES);

// Lays no ground of its own; a test that needs one calls `CreateGround` itself.
class PhysicsQueryTest : public PhysicsFixture {
  protected:
    Collider* ColliderOf(engine::GameObject& o) { return o.GetComponent<Collider>(); }
};

TEST_F(PhysicsQueryTest, RayReportsTheClosestHitWithPointAndDistance) {
    CreateGround();
    engine::GameObject& box = CreateBox({0.0f, 1.0f, 10.0f}, {2.0f, 2.0f, 2.0f});
    RaycastHit hit;
    // An unnormalised direction: only its direction counts.
    ASSERT_TRUE(World().Raycast({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 7.0f}, hit, 100.0f));
    EXPECT_NEAR(hit.Point.z, 9.0f, 1e-3f);
    // The box's near face is at 10 - 1 = 9. The distance comes out in metres although the
    // direction passed in had length 7.
    EXPECT_NEAR(hit.Distance, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.Normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit.HitCollider, ColliderOf(box));
    // 0.1 m short of the face at 9, so the length limit must hold.
    EXPECT_FALSE(World().Raycast({0.0f, 1.0f, 0.0f}, Vector3::Forward(), 8.9f));
    // A zero direction cannot be normalised; the query answers with no hit.
    EXPECT_FALSE(World().Raycast({0.0f, 1.0f, 0.0f}, Vector3::Zero(), 100.0f));
}

TEST_F(PhysicsQueryTest, RayHitsTheTriangleMeshGround) {
    CreateGround(50.0f, 2.0f);
    RaycastHit hit;
    // A slanted ray, yet the normal must still point straight up: it belongs to the surface and
    // not to the ray.
    ASSERT_TRUE(World().Raycast({3.0f, 10.0f, -7.0f}, {0.2f, -1.0f, 0.1f}, hit, 100.0f, TERRAIN));
    EXPECT_NEAR(hit.Point.y, 2.0f, 1e-3f);
    EXPECT_NEAR(hit.Normal.y, 1.0f, 1e-3f);
}

// One box on `Layer` and one ray. `Mask` is ignored when `UseDefaultMask` is set.
struct MaskCase {
    int Layer;
    uint32_t Mask;
    bool UseDefaultMask;
    bool ExpectHit;
};

class RayMaskTest : public PhysicsQueryTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(RayMaskTest, MaskDecidesWhatTheRaySees) {
    const MaskCase c = GetParam();
    CreateBox({0.0f, 0.0f, 5.0f}, Vector3::One(), 0.0f, c.Layer);
    // Two separate calls, because the default mask can only be exercised by leaving the argument
    // out.
    const bool hit = c.UseDefaultMask ? World().Raycast(Vector3::Zero(), Vector3::Forward(), 10.0f)
                                      : World().Raycast(Vector3::Zero(), Vector3::Forward(), 10.0f, c.Mask);
    EXPECT_EQ(hit, c.ExpectHit);
}

// The last case gives a mask of 0, which admits no layer at all.
INSTANTIATE_TEST_SUITE_P(
    Layers, RayMaskTest,
    ::testing::Values(MaskCase{Layers::DEFAULT, 0, true, true},          // no mask: default layer seen
                      MaskCase{Layers::IGNORE_RAYCAST, 0, true, false},  // no mask skips "Ignore Raycast"
                      MaskCase{Layers::IGNORE_RAYCAST, Layers::MaskOf(Layers::IGNORE_RAYCAST), false, true},
                      MaskCase{GameLayers::VEHICLES, TERRAIN, false, false},  // terrain rays pass vehicles
                      MaskCase{GameLayers::VEHICLES, TERRAIN | VEHICLES, false, true},
                      MaskCase{GameLayers::TERRAIN, 0u, false, false}));

TEST_F(PhysicsQueryTest, TerrainRayPassesThroughAVehicleToTheGround) {
    CreateGround();
    engine::GameObject& car = SpawnCar({0.0f, 0.5f, 0.0f});
    Settle();
    RaycastHit hit;
    ASSERT_TRUE(World().Raycast({0.0f, 20.0f, 0.0f}, Vector3::Down(), hit, 100.0f, TERRAIN));
    EXPECT_NEAR(hit.Point.y, 0.0f, 1e-3f);
    // The same ray without the terrain mask now stops at the car, which shows that the car really
    // stood in the way above.
    ASSERT_TRUE(World().Raycast({0.0f, 20.0f, 0.0f}, Vector3::Down(), hit, 100.0f));
    EXPECT_EQ(hit.HitCollider, ColliderOf(car));
    EXPECT_GT(hit.Point.y, 1.0f);
}

TEST_F(PhysicsQueryTest, TriggersAreInvisibleToQueries) {
    CreateTrigger({0.0f, 0.0f, 5.0f}, {4.0f, 4.0f, 4.0f});
    std::array<Collider*, 4> buffer{};
    // All layers are allowed, so only being a trigger can hide the box. The ray would enter it at
    // z = 3, and the sphere below lies wholly inside it.
    EXPECT_FALSE(World().Raycast(Vector3::Zero(), Vector3::Forward(), 10.0f, Layers::ALL_LAYERS));
    EXPECT_EQ(World().OverlapSphere({0.0f, 0.0f, 5.0f}, 1.0f, buffer, Layers::ALL_LAYERS), 0);
}

TEST_F(PhysicsQueryTest, BoxOverlapFindsExactlyTheBodiesInsideAndNoneAfterTheyLeave) {
    CreateGround();
    std::vector<engine::GameObject*> inside;
    for (int i = 0; i < 3; ++i) {
        // Three cubes at x = -2, 0 and 2, well within the query box, which reaches from -4 to 4.
        inside.push_back(
            &CreateBox({-2.0f + 2.0f * i, 0.5f, 0.0f}, Vector3::One(), 1.0f, GameLayers::VEHICLES));
    }
    CreateBox({12.0f, 0.5f, 0.0f}, Vector3::One(), 1.0f, GameLayers::VEHICLES, "Outside");
    CreateBox({0.0f, 0.5f, 2.0f}, Vector3::One(), 1.0f, Layers::DEFAULT, "OtherLayer");
    Step(10);
    std::array<Collider*, 50> buffer{};
    const Vector3 center{0.0f, 1.0f, 0.0f};
    const Vector3 halfExtents{4.0f, 1.0f, 1.0f};
    // The query box spans y from 0 to 2 and so touches the ground as well; the vehicle mask keeps
    // the ground out of the count.
    const int count = World().OverlapBox(center, halfExtents, Quaternion::Identity(), buffer, VEHICLES);
    ASSERT_EQ(count, 3);
    for (engine::GameObject* o : inside) {
        // Only the first `count` entries are results; the rest of the buffer is still null.
        EXPECT_NE(std::find(buffer.begin(), buffer.begin() + count, ColliderOf(*o)), buffer.begin() + count);
    }
    // They leave: moved far away by their transforms, and the world sees it after the next step.
    for (engine::GameObject* o : inside) {
        o->GetTransform().SetPosition(o->GetTransform().Position() + Vector3{0.0f, 0.0f, 30.0f});
    }
    Step();
    EXPECT_EQ(World().OverlapBox(center, halfExtents, Quaternion::Identity(), buffer, VEHICLES), 0);
}

// The cube spans z from 2.5 to 3.5. Unturned, the query box reaches only 0.5 in z and misses it; a
// yaw of 90° swings the 4 m half extent onto z.
TEST_F(PhysicsQueryTest, RotatedBoxOverlapFollowsItsOrientation) {
    CreateBox({0.0f, 0.0f, 3.0f}, Vector3::One());
    std::array<Collider*, 4> buffer{};
    const Vector3 halfExtents{4.0f, 0.5f, 0.5f};
    EXPECT_EQ(World().OverlapBox(Vector3::Zero(), halfExtents, Quaternion::Identity(), buffer), 0);
    EXPECT_EQ(World().OverlapBox(Vector3::Zero(), halfExtents, Quaternion::Euler(0.0f, 90.0f, 0.0f), buffer),
              1);
}

// A box overlap against a car's box, both turned every way and at every distance from clear through
// grazing to deep: the query finds the car exactly when Bullet's own contact test of the same box finds
// it penetrating.
TEST_F(PhysicsQueryTest, BoxOverlapAgreesWithBulletsContactTest) {
    World().SetGravity(Vector3::Zero());
    engine::GameObject& car = CreateBox({0.0f, 1.0f, 0.0f}, {1.8f, 0.8f, 4.0f}, 1.0f, GameLayers::VEHICLES);
    Step();
    // Bullet also reports points that are close but still apart, with a positive distance; only
    // negative ones are penetration.
    struct Penetrations : btCollisionWorld::ContactResultCallback {
        int Count = 0;
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            Count += point.getDistance() < 0.0f ? 1 : 0;
            return 0;
        }
    };
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::array<Collider*, 4> buffer{};
    // Kept for every query, as a car keeps one for its spawn box; the boxes jump about, so it walks anew
    // now and then.
    engine::NearbyObjects nearby;
    int found = 0;
    for (int i = 0; i < 2000; ++i) {
        car.GetTransform().SetRotation(Quaternion::Euler(20.0f * unit(random), 360.0f * unit(random), 0.0f));
        const Vector3 half{0.5f + 2.0f * unit(random), 0.3f + unit(random), 0.5f + 2.0f * unit(random)};
        const Vector3 centre{6.0f * unit(random) - 3.0f, 2.0f * unit(random), 8.0f * unit(random) - 4.0f};
        const Quaternion turn = Quaternion::Euler(10.0f * unit(random), 360.0f * unit(random), 0.0f);
        const int count = World().OverlapBox(centre, half, turn, buffer, VEHICLES);
        btBoxShape box(engine::bullet::ToBt(half));
        // Keeps the margin from exceeding the thinnest half extent. The smallest drawn here is
        // 0.3.
        box.setMargin(std::min({box.getMargin(), half.x, half.y, half.z}));
        btCollisionObject query;
        query.setCollisionShape(&box);
        query.setWorldTransform(engine::bullet::ToBt(centre, turn.Normalized()));
        Penetrations bullet;
        // The query object is never added to the world, so it cannot disturb later queries. No
        // ground is made in this test, so every contact counted is with the car.
        World().BulletWorld().contactTest(&query, bullet);
        // Bullet may report several points for one overlap, while the query counts the car once,
        // so the comparison is found against not found.
        ASSERT_EQ(count, bullet.Count > 0 ? 1 : 0) << i;
        // The same query again with kept results, which must not change the answer however far the
        // box has jumped since the last one.
        ASSERT_EQ(World().OverlapBox(centre, half, turn, buffer, VEHICLES, &nearby), count) << i;
        found += count;
    }
    // Between a fifth and four fifths of the 2000 overlaps must find the car, so both answers are
    // well covered.
    EXPECT_GT(found, 400);
    EXPECT_LT(found, 1600);
}

TEST_F(PhysicsQueryTest, SphereOverlapCountsPenetrationOnlyAndStopsAtTheBufferSize) {
    for (int i = 0; i < 5; ++i) {
        CreateBox({static_cast<float>(i) * 0.5f, 0.0f, 0.0f}, {0.4f, 0.4f, 0.4f});
    }
    CreateBox({0.0f, 0.0f, 2.0f}, Vector3::One(), 0.0f, Layers::DEFAULT, "JustOutside");  // face at z = 1.5
    std::array<Collider*, 3> small{};
    // All five small boxes overlap the sphere, but the buffer holds three; the result is the
    // number written and not the number found.
    EXPECT_EQ(World().OverlapSphere({1.0f, 0.0f, 0.0f}, 1.49f, small), 3);
    std::array<Collider*, 10> large{};
    // The nearest point of the outside box is (0.5, 0, 1.5), about 1.58 from the centre and so
    // beyond the radius of 1.49. Only the five small boxes count.
    EXPECT_EQ(World().OverlapSphere({1.0f, 0.0f, 0.0f}, 1.49f, large), 5);
    // The next box along starts at x = 0.3, so only the one around the origin is met.
    EXPECT_EQ(World().OverlapSphere({0.0f, 0.0f, 0.0f}, 0.1f, large), 1);
    EXPECT_EQ(World().OverlapSphere({5.0f, 5.0f, 5.0f}, 1.0f, large), 0);
    // A zero radius finds nothing, even with its centre inside a box.
    EXPECT_EQ(World().OverlapSphere({0.0f, 0.0f, 0.0f}, 0.0f, large), 0);
}

TEST_F(PhysicsQueryTest, CompoundBodyReportsEachColliderOnItsOwnLayer) {
    World().SetGravity(Vector3::Zero());
    engine::GameObject& body = GetScene().CreateObject("Body");
    body.AddComponent<engine::Rigidbody>(5.0f);
    body.AddComponent<engine::BoxCollider>(Vector3::One());
    engine::GameObject& nose = GetScene().CreateObject("Nose", &body);
    // The child's layer differs from its parent's although both colliders belong to one body, so
    // queries must filter by collider and not by body.
    nose.SetLayer(GameLayers::VEHICLES);
    nose.GetTransform().SetLocalPosition({0.0f, 0.0f, 3.0f});
    auto& noseCollider = nose.AddComponent<engine::SphereCollider>(0.5f);
    Step();
    std::array<Collider*, 4> buffer{};
    ASSERT_EQ(World().OverlapSphere({0.0f, 0.0f, 3.0f}, 0.2f, buffer), 1);
    EXPECT_EQ(buffer[0], &noseCollider);
    EXPECT_EQ(World().OverlapSphere({0.0f, 0.0f, 3.0f}, 0.2f, buffer, Layers::MaskOf(Layers::DEFAULT)), 0);
    engine::NearbyObjects nearby;
    // First without a keeper, then with an empty one, then with the same one already filled.
    for (engine::NearbyObjects* kept : {static_cast<engine::NearbyObjects*>(nullptr), &nearby, &nearby}) {
        // Cleared so that a pointer left by the previous pass cannot satisfy the check.
        buffer = {};
        ASSERT_EQ(World().OverlapBox({0.0f, 0.0f, 3.0f}, {0.2f, 0.2f, 0.2f}, Quaternion::Identity(), buffer,
                                     Layers::ALL_LAYERS, kept),
                  1);
        EXPECT_EQ(buffer[0], &noseCollider);
    }
    RaycastHit hit;
    // Straight down at z = 3, where only the sphere is; the body's own box ends at z = 0.5.
    ASSERT_TRUE(World().Raycast({0.0f, 5.0f, 3.0f}, Vector3::Down(), hit, 10.0f));
    EXPECT_EQ(hit.HitCollider, &noseCollider);
    EXPECT_FALSE(
        World().Raycast({0.0f, 5.0f, 3.0f}, Vector3::Down(), hit, 10.0f, Layers::MaskOf(Layers::DEFAULT)));
}

TEST_F(PhysicsQueryTest, DisabledColliderIsInvisibleAtOnce) {
    engine::GameObject& wall = CreateBox({0.0f, 0.0f, 5.0f}, Vector3::One());
    engine::GameObject& body = CreateBox({0.0f, 0.0f, 10.0f}, Vector3::One(), 1.0f, GameLayers::VEHICLES);
    std::array<Collider*, 4> buffer{};
    ColliderOf(wall)->SetEnabled(false);
    ColliderOf(body)->SetEnabled(false);
    // No step has run since the colliders were switched off, so the change must reach the queries
    // directly.
    EXPECT_FALSE(World().Raycast(Vector3::Zero(), Vector3::Forward(), 20.0f, Layers::ALL_LAYERS));
    EXPECT_EQ(World().OverlapSphere({0.0f, 0.0f, 10.0f}, 1.0f, buffer, Layers::ALL_LAYERS), 0);
    ColliderOf(body)->SetEnabled(true);
    // The body is switched back on alone, again without a step, and must be found at once.
    EXPECT_EQ(World().OverlapSphere({0.0f, 0.0f, 10.0f}, 1.0f, buffer, Layers::ALL_LAYERS), 1);
    ColliderOf(wall)->SetEnabled(true);
    EXPECT_TRUE(World().Raycast(Vector3::Zero(), Vector3::Forward(), 20.0f));
}

TEST_F(PhysicsQueryTest, ChangedLayerTakesEffectAtOnce) {
    engine::GameObject& wall = CreateBox({0.0f, 0.0f, 5.0f}, Vector3::One());
    engine::GameObject& body = CreateBox({0.0f, 0.0f, 10.0f}, Vector3::One(), 1.0f);
    EXPECT_TRUE(World().Raycast(Vector3::Zero(), Vector3::Forward(), 20.0f, Layers::MaskOf(Layers::DEFAULT)));
    // No step follows any of these layer changes; each query must already use the new layers.
    wall.SetLayer(Layers::IGNORE_RAYCAST);
    body.SetLayer(Layers::IGNORE_RAYCAST);
    EXPECT_FALSE(World().Raycast(Vector3::Zero(), Vector3::Forward(), 20.0f));
    body.SetLayer(GameLayers::VEHICLES);
    RaycastHit hit;
    // The body stands behind the wall. The wall is no longer on a layer in this mask, so the ray
    // has to pass through it to reach the body.
    ASSERT_TRUE(World().Raycast(Vector3::Zero(), Vector3::Forward(), hit, 20.0f, VEHICLES));
    EXPECT_EQ(hit.HitCollider, ColliderOf(body));
}

}  // namespace

namespace {

// The direct test against boxes answers as Raycast on the same layers does, for rays from all around a few
// turned boxes, moving and static (and from inside one), and sees neither other layers nor triggers.
TEST_F(PhysicsQueryTest, BoxRayAgreesWithTheWorldRayOnBoxes) {
    struct Placed {
        Vector3 Position;
        Vector3 Size;
        Quaternion Rotation;
    };
    const Placed boxes[] = {{{0.0f, 1.0f, 6.0f}, {1.8f, 0.8f, 4.0f}, Quaternion::Euler(0.0f, 30.0f, 0.0f)},
                            {{5.0f, 1.0f, 0.0f}, {1.8f, 0.8f, 4.0f}, Quaternion::Euler(0.0f, 90.0f, 10.0f)},
                            {{-4.0f, 1.5f, -3.0f}, {1.0f, 2.0f, 1.0f}, Quaternion::Identity()}};
    for (const Placed& b : boxes) {
        engine::GameObject& box = CreateBox(b.Position, b.Size, 1.0f, GameLayers::VEHICLES);
        box.GetTransform().SetRotation(b.Rotation);
    }
    CreateBox({0.0f, 1.0f, -6.0f}, Vector3::One(), 0.0f, GameLayers::VEHICLES, "Static");
    CreateBox({-6.0f, 1.0f, 4.0f}, Vector3::One(), 1.0f, Layers::DEFAULT, "OtherLayer");
    // On the same layer as the boxes, so it is hidden from the rays only by being a trigger.
    CreateTrigger({6.0f, 1.0f, 6.0f}, {2.0f, 2.0f, 2.0f}, GameLayers::VEHICLES);
    // Switched off before the first step, as there is no ground yet and the boxes would otherwise
    // start to fall.
    World().SetGravity(Vector3::Zero());
    Step();

    int hits = 0;
    int rays = 0;
    for (int i = 0; i < 16; ++i) {
        // The extra 3° keeps every ray off the axes, where the unturned boxes' faces lie.
        const float angle = static_cast<float>(i) * 22.5f + 3.0f;
        const Vector3 direction = Quaternion::Euler(0.0f, angle, 0.0f) * Vector3::Forward();
        // The last origin is inside the first box, whose centre is (0, 1, 6), so a start within a
        // box is compared too.
        for (const Vector3 origin : {Vector3{0.0f, 1.0f, 0.0f}, Vector3{1.0f, 1.2f, 2.0f},
                                     Vector3{-2.0f, 0.8f, -1.0f}, Vector3{0.3f, 1.1f, 6.2f}}) {
            for (const float length : {3.0f, 12.0f}) {
                // No ground exists yet and the mask admits vehicles only, so boxes are all the
                // world ray can meet and the two answers are comparable.
                const bool world = World().Raycast(origin, direction, length, VEHICLES);
                const bool boxesOnly = World().RaycastBoxes(origin, direction, length, VEHICLES);
                EXPECT_EQ(boxesOnly, world) << "from " << origin.x << "," << origin.z << " at " << angle
                                            << "° over " << length << " m";
                hits += boxesOnly ? 1 : 0;
                ++rays;
            }
        }
    }
    // Of 128 rays more than ten must hit and more than ten must miss.
    EXPECT_GT(hits, 10);
    EXPECT_LT(hits, rays - 10);
    // A body on another layer counts only when the mask has its layer; meshes are not boxes.
    EXPECT_TRUE(World().RaycastBoxes({0.0f, 1.0f, -3.0f}, Vector3::Back(), 5.0f, VEHICLES));
    // The box's near face is 2.5 m ahead, well within reach, so only the mask can make this ray
    // miss; the next call finds it with the right layer.
    EXPECT_FALSE(World().RaycastBoxes({-6.0f, 1.0f, 1.0f}, Vector3::Forward(), 5.0f, VEHICLES));
    EXPECT_TRUE(
        World().RaycastBoxes({-6.0f, 1.0f, 1.0f}, Vector3::Forward(), 5.0f, Layers::MaskOf(Layers::DEFAULT)));
    CreateGround();
    Step();
    EXPECT_TRUE(World().Raycast({0.0f, 0.5f, 0.0f}, Vector3::Down(), 1.0f, TERRAIN));
    // The world ray above met the ground mesh half a metre below; the box-only test must not
    // report it.
    EXPECT_FALSE(World().RaycastBoxes({0.0f, 0.5f, 0.0f}, Vector3::Down(), 1.0f, TERRAIN));
}

// Two rays cast together answer as two Raycast calls do, whatever each meets: boxes moving and static,
// a trigger, another layer, the ground mesh; through the default mask and a narrower one; and with more
// objects about than the pair gathers at once.
TEST_F(PhysicsQueryTest, RayPairsAnswerAsTwoRays) {
    CreateGround();
    CreateBox({0.0f, 1.0f, 6.0f}, {1.8f, 0.8f, 4.0f}, 1.0f, GameLayers::VEHICLES)
        .GetTransform()
        .SetRotation(Quaternion::Euler(0.0f, 30.0f, 0.0f));
    CreateBox({3.0f, 1.0f, 0.0f}, {0.6f, 1.2f, 8.0f}, 0.0f, Layers::DEFAULT, "Wall");
    CreateBox({-3.0f, 1.0f, 2.0f}, Vector3::One(), 1.0f, Layers::DEFAULT, "OtherLayer");
    CreateTrigger({-2.0f, 1.0f, -2.0f}, {2.0f, 2.0f, 2.0f}, GameLayers::VEHICLES);
    World().SetGravity(Vector3::Zero());
    Step();

    // Kept for every cast, one for each mask, as a car keeps one for its side probes.
    engine::NearbyObjects nearby[2];
    // Run once for each layout. It compares every paired cast with two single ones, both without a
    // keeper and with one that lives on from the earlier layouts.
    auto check = [&](const char* what) {
        int hits = 0;
        int boxHits = 0;
        for (int i = 0; i < 24; ++i) {
            const float angle = static_cast<float>(i) * 15.0f + 2.0f;
            const Quaternion turn = Quaternion::Euler(0.0f, angle, 0.0f);
            const Vector3 forward = turn * Vector3::Forward();
            const Vector3 right = turn * Vector3::Right();
            // Probes about the turned car: well clear of it, grazing it, and deep through it.
            std::vector<Vector3> centres = {Vector3{0.0f, 1.0f, 0.0f}, Vector3{1.0f, 0.9f, 3.0f},
                                            Vector3{-1.0f, 0.2f, 1.0f}};
            // Seven by seven probes, x from -2.1 to 2.1 and z from 2.5 to 7.9, around the car at z
            // = 6. The height varies between 1.0 and 1.2.
            for (int x = -3; x <= 3; ++x) {
                for (int z = 0; z <= 6; ++z) {
                    centres.push_back({0.7f * static_cast<float>(x), 1.0f + 0.1f * static_cast<float>(z % 3),
                                       2.5f + 0.9f * static_cast<float>(z)});
                }
            }
            for (const Vector3& centre : centres) {
                for (const uint32_t mask : {Layers::DEFAULT_QUERY_LAYERS, VEHICLES}) {
                    // The origins lie 2 m ahead of the probe's centre and 1 m to each side, and
                    // the rays go outwards from there.
                    const Vector3 left = centre + forward * 2.0f - right;
                    const Vector3 rightOrigin = centre + forward * 2.0f + right;
                    bool isLeftHit = false;
                    bool isRightHit = false;
                    World().RaycastPair(left, -right, rightOrigin, right, 2.5f, isLeftHit, isRightHit, mask);
                    EXPECT_EQ(isLeftHit, World().Raycast(left, -right, 2.5f, mask)) << what << " " << angle;
                    EXPECT_EQ(isRightHit, World().Raycast(rightOrigin, right, 2.5f, mask))
                        << what << " " << angle;
                    bool isLeftNearHit = false;
                    bool isRightNearHit = false;
                    // The same pair with the keeper for this mask; it must agree with the result
                    // obtained without one.
                    World().RaycastPair(left, -right, rightOrigin, right, 2.5f, isLeftNearHit, isRightNearHit,
                                        mask, &nearby[mask == VEHICLES ? 1 : 0]);
                    EXPECT_EQ(isLeftNearHit, isLeftHit) << what << " kept, " << angle;
                    EXPECT_EQ(isRightNearHit, isRightHit) << what << " kept, " << angle;
                    // Has to be counted here, because the forward pair below overwrites both
                    // flags.
                    hits += (isLeftHit ? 1 : 0) + (isRightHit ? 1 : 0);
                    // The forward pair of box probes, likewise against two single ones.
                    World().RaycastBoxesPair(left, rightOrigin, forward, 5.0f, isLeftHit, isRightHit, mask);
                    EXPECT_EQ(isLeftHit, World().RaycastBoxes(left, forward, 5.0f, mask))
                        << what << " " << angle;
                    EXPECT_EQ(isRightHit, World().RaycastBoxes(rightOrigin, forward, 5.0f, mask))
                        << what << " " << angle;
                    boxHits += (isLeftHit ? 1 : 0) + (isRightHit ? 1 : 0);
                }
            }
        }
        // With too few hits the comparisons would mostly pair one miss with another.
        EXPECT_GT(hits, 20) << what;
        EXPECT_GT(boxHits, 20) << what;
    };
    check("a few objects");
    // The turned car moves off by itself, and the wall is moved: neither is where it was kept.
    engine::GameObject* car = GetScene().FindObject("Box");
    engine::GameObject* wall = GetScene().FindObject("Wall");
    ASSERT_TRUE(car != nullptr && wall != nullptr);
    // The keepers were filled before these moves. One object changes place through its velocity
    // during the steps and the other through its transform, and the kept results have to follow
    // both.
    car->GetComponent<engine::Rigidbody>()->SetVelocity({-2.0f, 0.0f, -3.0f});
    wall->GetTransform().SetPosition({1.5f, 1.0f, 4.0f});
    for (int i = 0; i < 20; ++i) {
        Step();
    }
    check("moved");
    // A crowd of small boxes about the probes: more than the pair gathers, so it casts them one by one.
    for (int i = 0; i < 48; ++i) {
        // Eight columns by six rows, half a metre apart, cover x from -2 to 1.5 and z from 0 to
        // 2.5. At 0.2 m wide they leave gaps for rays to slip through.
        CreateBox({-2.0f + 0.5f * static_cast<float>(i % 8), 1.0f, 0.5f * static_cast<float>(i / 8)},
                  {0.2f, 0.2f, 0.2f}, 0.0f, GameLayers::VEHICLES);
    }
    Step();
    check("a crowd");
}

}  // namespace

namespace {

TEST_F(PhysicsQueryTest, SideProbesFromACarsOwnFlankAnswerAsSingleRays) {
    // As a car's side probes leave: from its flank (here right on the surface of its box, and a hair
    // inside and outside it), out along its own right and left, with a car alongside on one side.
    CreateGround();
    World().SetGravity(Vector3::Zero());
    for (const float heading : {0.0f, 37.0f, 90.0f, 211.0f}) {
        const Quaternion turn = Quaternion::Euler(0.0f, heading, 0.0f);
        // Moves each round along x, by 10 m from the first to the second, because the cars of
        // earlier rounds stay in the world.
        const Vector3 centre{10.0f * static_cast<float>(heading) / 37.0f, 1.0f, 0.0f};
        engine::GameObject& car = CreateBox(centre, {2.0f, 1.1f, 4.4f}, 1.0f, GameLayers::VEHICLES);
        car.GetTransform().SetRotation(turn);
        // The neighbour's centre is 2.6 m to the right and its half width is 1, so its near flank
        // is 1.6 m from the car's centre. A 2 m probe leaving at 1.0 meets it after 0.6 m.
        CreateBox(centre + turn * Vector3{2.6f, 0.0f, 1.0f}, {2.0f, 1.1f, 4.4f}, 1.0f, GameLayers::VEHICLES)
            .GetTransform()
            .SetRotation(turn);
        Step();
        const Vector3 right = turn * Vector3::Right();
        const Vector3 forward = turn * Vector3::Forward();
        int hits = 0;
        // The car's half width is 1.0, so these start the probe just inside, on, just outside and
        // clearly outside its surface.
        for (const float flank : {0.999f, 1.0f, 1.001f, 1.02f}) {
            const Vector3 left = centre + forward * 2.0f - right * flank;
            const Vector3 rightOrigin = centre + forward * 2.0f + right * flank;
            bool isLeftHit = false;
            bool isRightHit = false;
            World().RaycastPair(left, -right, rightOrigin, right, 2.0f, isLeftHit, isRightHit);
            EXPECT_EQ(isLeftHit, World().Raycast(left, -right, 2.0f)) << heading << " " << flank;
            EXPECT_EQ(isRightHit, World().Raycast(rightOrigin, right, 2.0f)) << heading << " " << flank;
            // Only the right side is counted, since the left one has no neighbour.
            hits += isRightHit ? 1 : 0;
        }
        // The car alongside is seen.
        EXPECT_GT(hits, 0) << heading;
    }
}

}  // namespace

namespace {

// A world built like another, the same number of changes to its layout, is still another world: what one
// kept is not taken for the other's.
TEST_F(PhysicsQueryTest, WhatWasKeptInOneWorldIsNotTakenForAnother) {
    // A fixture is abstract until `TestBody` is defined, so an empty one allows a second world
    // inside this test. The framework does not run it, so its `SetUp` is not called.
    struct OtherWorld : zrv_test::PhysicsFixture {
        void TestBody() override {}
    };
    auto other = std::make_unique<OtherWorld>();
    CreateGround();
    CreateBox({3.0f, 1.0f, 0.0f}, {0.6f, 1.2f, 8.0f}, 0.0f, Layers::DEFAULT, "Wall");
    Step();
    other->CreateGround();
    // The same calls in the same order as for the first world; only the wall's position differs,
    // 300 instead of 3.
    other->CreateBox({300.0f, 1.0f, 0.0f}, {0.6f, 1.2f, 8.0f}, 0.0f, Layers::DEFAULT, "FarWall");
    other->Step();
    engine::NearbyObjects nearby;
    const Vector3 left{-1.0f, 1.0f, 0.0f};
    const Vector3 right{1.0f, 1.0f, 0.0f};
    bool isLeftHit = false;
    bool isRightHit = false;
    // The right ray runs from x = 1 to 3.5 and meets the wall's face at 2.7. This call also fills
    // the keeper from the first world.
    World().RaycastPair(left, Vector3::Left(), right, Vector3::Right(), 2.5f, isLeftHit, isRightHit,
                        Layers::DEFAULT_QUERY_LAYERS, &nearby);
    EXPECT_TRUE(isRightHit) << "the wall";
    // The same rays and the same keeper, but another world. Reusing the kept wall would report a
    // hit here, so the keeper must notice which world is asking.
    other->World().RaycastPair(left, Vector3::Left(), right, Vector3::Right(), 2.5f, isLeftHit, isRightHit,
                               Layers::DEFAULT_QUERY_LAYERS, &nearby);
    EXPECT_FALSE(isRightHit) << "no wall there";
    // The second world goes first, while the keeper last used with it still exists; the keeper is
    // destroyed afterwards and must not depend on that world.
    other.reset();
}

}  // namespace
