/*
 * Checks that the engine's near callback leaves a hull and a triangle mesh with the very contacts
 * Bullet's default callback gives them. Two identical scenes are built, one with the callback
 * installed, and both are taken through the same random series of car poses. After each detection
 * pass the contact points and depths are compared for exact equality. Contacts persist from one
 * pass to the next, so both scenes must see the same poses in the same order.
 */
#include <gtest/gtest.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/physics/ConvexMeshNearCallback.h"

namespace {

// A wall 8 m long, 1 m high and 0.3 m thick along z, its inner face at x = 0, and a car-sized box hull.
struct Scene {
    // The mesh stores raw pointers into these two vectors, so neither may grow or be reassigned
    // once the constructor has registered them.
    std::vector<float> Vertices;
    std::vector<int> Indices;
    btTriangleIndexVertexArray Mesh;
    std::unique_ptr<btBvhTriangleMeshShape> Wall;
    btConvexHullShape Hull;
    btDefaultCollisionConfiguration Configuration;
    // Declaration order matters: the dispatcher takes the configuration's address, and the world
    // takes those of the dispatcher, the broadphase and the configuration, so they have to be
    // built first.
    btCollisionDispatcher Dispatcher{&Configuration};
    btDbvtBroadphase Broadphase;
    btCollisionWorld World{&Dispatcher, &Broadphase, &Configuration};
    btCollisionObject WallObject;
    btCollisionObject Car;

    explicit Scene(bool isCulling) {
        for (int i = 0; i < 8; ++i) {
            // Each bit of the index picks one side: bit 0 for x, bit 1 for y, bit 2 for z. Corner
            // 5 is therefore (-0.3, 0, 4). The triangle list below relies on this numbering.
            Vertices.insert(Vertices.end(), {(i & 1) != 0 ? -0.3f : 0.0f, (i & 2) != 0 ? 1.0f : 0.0f,
                                             (i & 4) != 0 ? 4.0f : -4.0f});
        }
        // Inner face, top, outer face, end caps.
        Indices = {0, 2, 6, 0, 6, 4, 2, 3, 7, 2, 7, 6, 1, 5, 7, 1, 7, 3, 0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5};
        btIndexedMesh part;
        // Thirty indices give ten triangles, two for each of five faces; the underside is left
        // open. Strides are in bytes.
        part.m_numTriangles = static_cast<int>(Indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(Indices.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = 8;
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(Vertices.data());
        part.m_vertexStride = 3 * sizeof(float);
        Mesh.addIndexedMesh(part, PHY_INTEGER);
        // The tree is built here from the registered arrays, so they must be complete by now.
        Wall = std::make_unique<btBvhTriangleMeshShape>(&Mesh, true);
        for (int i = 0; i < 8; ++i) {
            // `false` skips updating the bounds for each point; the single recalculation after the
            // loop does it for all eight. With the 0.04 margin the half extents come to 0.9, 0.4
            // and 2.0.
            Hull.addPoint(btVector3((i & 1) != 0 ? 0.86f : -0.86f, (i & 2) != 0 ? 0.36f : -0.36f,
                                    (i & 4) != 0 ? 1.96f : -1.96f),
                          false);
        }
        Hull.recalcLocalAabb();
        Hull.setMargin(0.04f);
        // The only difference between the two scenes.
        if (isCulling) {
            Dispatcher.setNearCallback(&engine::ConvexMeshNearCallback);
        }
        WallObject.setCollisionShape(Wall.get());
        WallObject.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.3f), btVector3(2, 0, 1)));
        Car.setCollisionShape(&Hull);
        World.addCollisionObject(&WallObject);
        World.addCollisionObject(&Car);
    }

    // The contact points the pair holds after a detection pass with the car at `pose`.
    std::vector<btVector3> Contacts(const btTransform& pose) {
        Car.setWorldTransform(pose);
        World.performDiscreteCollisionDetection();
        std::vector<btVector3> points;
        for (int i = 0; i < Dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = Dispatcher.getManifoldByIndexInternal(i);
            for (int k = 0; k < m->getNumContacts(); ++k) {
                // Each contact adds two entries, its position and then its depth in the x of a
                // second vector, so the comparison covers both.
                points.push_back(m->getContactPoint(k).m_positionWorldOnB);
                points.push_back(btVector3(m->getContactPoint(k).m_distance1, 0, 0));
            }
        }
        return points;
    }
};

TEST(ConvexMeshNearCallbackTest, APairKeepsTheContactsOfBulletsOwnStep) {
    Scene plain(false);
    Scene culling(true);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> gap(-0.3f, 2.5f);
    std::uniform_real_distribution<float> along(-6.0f, 6.0f);
    std::uniform_real_distribution<float> turn(-0.6f, 0.6f);
    std::uniform_real_distribution<float> lift(0.3f, 1.2f);
    int touching = 0;
    // A car driving past the wall, now clear, now grazing, now against it: the same points every step.
    for (int step = 0; step < 3000; ++step) {
        const btTransform wall = plain.WallObject.getWorldTransform();
        // In the wall's space, where the inner face is x = 0. The car's half width is 0.9, so for
        // a car parallel to the wall `gap` is its clearance: -0.3 is 0.3 m deep, 2.5 well clear.
        const btVector3 local(gap(random) + 0.9f, lift(random), along(random));
        // The base angle of 0.3 is the wall's own turn, so `turn` is the deviation from parallel.
        // The pose is computed once and given to both scenes.
        const btTransform pose(btQuaternion(btVector3(0, 1, 0), 0.3f + turn(random)) *
                                   btQuaternion(btVector3(0, 0, 1), 0.1f * turn(random)),
                               wall * local);
        const std::vector<btVector3> expected = plain.Contacts(pose);
        const std::vector<btVector3> got = culling.Contacts(pose);
        ASSERT_EQ(got.size(), expected.size()) << "step " << step;
        for (size_t i = 0; i < got.size(); ++i) {
            for (int axis = 0; axis < 3; ++axis) {
                // Exact equality, with no tolerance: the callback may save work but not change a
                // single bit of the result.
                ASSERT_EQ(got[i][axis], expected[i][axis]) << "step " << step;
            }
        }
        touching += expected.empty() ? 0 : 1;
    }
    // Guards the test itself: at least a tenth of the steps must touch and at least a tenth must
    // not, or the comparison would say little.
    EXPECT_GT(touching, 300);
    EXPECT_LT(touching, 2700);
}

}  // namespace
