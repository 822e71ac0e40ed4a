#include "engine/physics/BoxOnMeshAlgorithm.h"

#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btConvexShape.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "support/BulletTestWorld.h"

namespace {

// A collision world of a box hull (a car's body, its box off the centre of mass) and a mesh, through
// Bullet's own algorithm or through ours.
struct Scene : zrv_test::BulletTestWorld {
    btCollisionObject Mesh;
    btCollisionObject Car;
    engine::BoxOnMeshAlgorithm::CreateFunc BoxOnMesh{false};
    engine::BoxOnMeshAlgorithm::CreateFunc MeshUnderBox{true};

    Scene(btCollisionShape& mesh, btCollisionShape& car, bool isFiltered, bool isCarFirst)
        : BulletTestWorld(sizeof(engine::BoxOnMeshAlgorithm)) {
        if (isFiltered) {
            Dispatcher->registerCollisionCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE,
                                                    TRIANGLE_MESH_SHAPE_PROXYTYPE, &BoxOnMesh);
            Dispatcher->registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE,
                                                    CONVEX_HULL_SHAPE_PROXYTYPE, &MeshUnderBox);
        }
        Mesh.setCollisionShape(&mesh);
        Car.setCollisionShape(&car);
        // The pair's first object is the one added first.
        World->addCollisionObject(isCarFirst ? &Car : &Mesh);
        World->addCollisionObject(isCarFirst ? &Mesh : &Car);
    }
    ~Scene() {
        World->removeCollisionObject(&Car);
        World->removeCollisionObject(&Mesh);
    }

    std::vector<Point> Contacts(const btTransform& car) {
        Car.setWorldTransform(car);
        return BulletTestWorld::Contacts();
    }
};

// A ground grid with a wall along a bend on it (inner face, top, outer face), as the tracks build them.
struct WallMesh : zrv_test::OwnedTriangleMesh {
    WallMesh() {
        auto vertex = [&](float x, float y, float z) {
            Vertices.insert(Vertices.end(), {x, y, z});
            return static_cast<int>(Vertices.size() / 3 - 1);
        };
        auto quad = [&](int a, int b, int c, int d) { Indices.insert(Indices.end(), {a, b, c, a, c, d}); };
        // Ground: 4 m cells over [-20, 20]^2.
        for (int j = 0; j <= 10; ++j) {
            for (int i = 0; i <= 10; ++i) {
                vertex(-20.0f + 4.0f * i, 0.0f, -20.0f + 4.0f * j);
            }
        }
        for (int j = 0; j < 10; ++j) {
            for (int i = 0; i < 10; ++i) {
                const int a = j * 11 + i;
                quad(a, a + 11, a + 12, a + 1);
            }
        }
        // A wall 1 m tall and 0.5 m thick round a bend of radius 8 m about (0, 0, -8), in 2 m stretches.
        int last = -1;
        for (int s = 0; s <= 8; ++s) {
            const float angle = 0.25f * static_cast<float>(s) - 1.0f;
            const float x = std::sin(angle);
            const float z = std::cos(angle);
            const int first = vertex(8.0f * x, -0.1f, 8.0f * z - 8.0f);
            vertex(8.0f * x, 1.0f, 8.0f * z - 8.0f);
            vertex(8.5f * x, 1.0f, 8.5f * z - 8.0f);
            vertex(8.5f * x, -0.1f, 8.5f * z - 8.0f);
            if (last >= 0) {
                quad(last, last + 1, first + 1, first);
                quad(last + 1, last + 2, first + 2, first + 1);
                quad(last + 2, last + 3, first + 3, first + 2);
            }
            last = first;
        }
        MakeShape();
    }
};

// A box hull against the ground and a wall, in a few thousand poses (resting, leaning on the wall,
// deep in it, tipped over, clear of everything, the mesh first in the pair or second), one after the other,
// so each meets the contacts the last one left: the contacts, their points, normals, depths and triangles
// are Bullet's own, bit for bit.
TEST(BoxOnMeshAlgorithmTest, TheContactsAreBulletsOwn) {
    WallMesh wall;
    const engine::BoxCollider body({1.8f, 0.8f, 4.0f}, {0.0f, 0.8f, 0.0f});
    const std::unique_ptr<btConvexShape> hull = body.CreatePlacedConvexShape(
        {1.0f, 1.0f, 1.0f}, btTransform(btQuaternion::getIdentity(), {0, 0.2f, 0}));
    for (const bool isCarFirst : {false, true}) {
        Scene bullet(*wall.Shape, *hull, false, isCarFirst);
        Scene filtered(*wall.Shape, *hull, true, isCarFirst);
        std::mt19937 random(11);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        int touching = 0;
        for (int i = 0; i < 3000; ++i) {
            // Along the wall's inner face, some way in or out of it, at any heading, mostly upright.
            const float angle = -1.2f + 2.4f * unit(random);
            const float radius = 6.0f + 3.5f * unit(random);
            const float height = unit(random) < 0.7f ? 0.55f + 0.2f * unit(random) : 3.0f * unit(random);
            const btVector3 at(radius * std::sin(angle), height, radius * std::cos(angle) - 8.0f);
            const float tilt = unit(random) < 0.8f ? 0.1f * (unit(random) - 0.5f) : 3.2f * unit(random);
            const btQuaternion turn(6.3f * unit(random), tilt, 0.2f * (unit(random) - 0.5f));
            const btTransform pose(turn, at);
            const std::vector<Scene::Point> expected = bullet.Contacts(pose);
            ASSERT_EQ(filtered.Contacts(pose), expected) << "pose " << i << (isCarFirst ? ", car first" : "");
            touching += expected.empty() ? 0 : 1;
        }
        // The poses do touch: the test is not of empty manifolds.
        EXPECT_GT(touching, 1000);
    }
}

}  // namespace
