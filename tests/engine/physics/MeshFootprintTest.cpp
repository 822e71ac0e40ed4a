#include <gtest/gtest.h>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include <cmath>
#include <memory>
#include <random>

#include "engine/physics/MeshFootprint.h"
#include "support/BulletTestWorld.h"

namespace {

using engine::MeshFootprint;

// A wall bending round a quarter circle as a track's barrier piece does: boxes 4 m long, 0.4 m thick and
// 1 m tall, each turned 22.5° from the last, twelve triangles a box.
struct BentWall : zrv_test::OwnedTriangleMesh {
    BentWall() {
        constexpr float RADIUS = 12.0f;
        for (int box = 0; box < 5; ++box) {
            const float angle = static_cast<float>(box) * 0.3927f;
            const btVector3 along(std::cos(angle), 0.0f, -std::sin(angle));
            const btVector3 across(std::sin(angle), 0.0f, std::cos(angle));
            const btVector3 centre = across * RADIUS + btVector3(0.0f, 0.5f, 0.0f);
            const int first = static_cast<int>(Vertices.size() / 3);
            for (int corner = 0; corner < 8; ++corner) {
                const btVector3 v = centre + along * ((corner & 1) != 0 ? 2.0f : -2.0f) +
                                    btVector3(0.0f, (corner & 2) != 0 ? 0.5f : -0.5f, 0.0f) +
                                    across * ((corner & 4) != 0 ? 0.2f : -0.2f);
                Vertices.insert(Vertices.end(), {v.x(), v.y(), v.z()});
            }
            for (const auto& face :
                 {std::array{0, 1, 3, 2}, std::array{4, 6, 7, 5}, std::array{0, 4, 5, 1},
                  std::array{2, 3, 7, 6}, std::array{0, 2, 6, 4}, std::array{1, 5, 7, 3}}) {
                Indices.insert(Indices.end(), {first + face[0], first + face[1], first + face[2],
                                               first + face[0], first + face[2], first + face[3]});
            }
        }
        MakeShape();
    }
};

// Every ray Bullet's own test sees meet the wall is one the footprint lets through; most of the wheel-like
// rays about it, which do not, it keeps out. The wall stands turned and moved, as a piece under a parent.
TEST(MeshFootprintTest, LetsThroughEveryRayThatMeetsTheMeshAndKeepsOutMostThatDoNot) {
    BentWall wall;
    const std::unique_ptr<MeshFootprint> footprint = MeshFootprint::Build(wall.Vertices, wall.Indices);
    ASSERT_NE(footprint, nullptr);
    btCollisionObject object;
    object.setCollisionShape(wall.Shape.get());
    object.setWorldTransform(
        btTransform(btQuaternion(btVector3(0, 1, 0), 0.7f), btVector3(30.0f, -2.0f, 5.0f)));
    const btTransform toWall = object.getWorldTransform().inverse();

    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int hits = 0;
    int clearWheelRays = 0;
    int keptOut = 0;
    for (int i = 0; i < 40000; ++i) {
        // In the wall's space: a wheel's ray (from up to 1.6 m high, about 1 m down, tilted a little) over
        // the ground the wall bends round, or any short ray about it.
        const bool isWheelRay = i % 2 == 0;
        const float angle = 1.9f * unit(random) - 0.15f;
        const float radius = 9.0f + 6.0f * unit(random);
        const btVector3 start(radius * std::sin(angle), 1.6f * unit(random), radius * std::cos(angle));
        const btVector3 path =
            isWheelRay ? btVector3(0.2f * unit(random) - 0.1f, -1.0f, 0.2f * unit(random) - 0.1f)
                       : btVector3(unit(random) - 0.5f, unit(random) - 0.5f, unit(random) - 0.5f) * 6.0f;
        const btVector3 from = object.getWorldTransform() * start;
        const btVector3 to = object.getWorldTransform() * (start + path);
        btCollisionWorld::ClosestRayResultCallback bullet(from, to);
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), &object,
                                        wall.Shape.get(), object.getWorldTransform(), bullet);
        const bool mayMeet = footprint->MayMeet(toWall * from, toWall * to);
        if (bullet.hasHit()) {
            ++hits;
            ASSERT_TRUE(mayMeet) << i;
        } else if (isWheelRay) {
            ++clearWheelRays;
            keptOut += mayMeet ? 0 : 1;
        }
    }
    EXPECT_GT(hits, 2000);
    EXPECT_GT(keptOut, clearWheelRays * 8 / 10);
}

TEST(MeshFootprintTest, OnlySmallMeshesHaveOne) {
    BentWall wall;
    EXPECT_NE(MeshFootprint::Build(wall.Vertices, wall.Indices), nullptr);
    std::vector<int> many;
    while (many.size() / 3 <= MeshFootprint::MAX_TRIANGLES) {
        many.insert(many.end(), wall.Indices.begin(), wall.Indices.end());
    }
    EXPECT_EQ(MeshFootprint::Build(wall.Vertices, many), nullptr);
    EXPECT_EQ(MeshFootprint::Build(wall.Vertices, {}), nullptr);
}

}  // namespace
