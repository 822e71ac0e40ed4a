/*
 * Checks when a level cover can be built from a triangle grid, and that rays cast at the cover
 * give the same answer as rays cast at the mesh. The first test damages a small grid in various
 * ways and looks at whether building returns a cover or null. The second sends thousands of random
 * rays through both the cover and Bullet's own mesh test and compares hit, triangle, fraction,
 * normal and point for exact equality. Grids must be complete before their collision shape is
 * made, so a damaging change is applied in between.
 */
#include <gtest/gtest.h>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/LevelCover.h"
#include "support/BulletTestWorld.h"

namespace {

using engine::LevelCover;

// A cells x cells grid at height 0.5 over [-20, 40] x [-10, 50], two up-facing triangles a cell, with the
// tree a mesh collider builds over it.
struct Grid : zrv_test::OwnedTriangleMesh {
    explicit Grid(int cells, const std::function<void(Grid&)>& change = {}) {
        for (int j = 0; j <= cells; ++j) {
            for (int i = 0; i <= cells; ++i) {
                // Vertices run along x first, so the one at column i and row j has index j *
                // (cells + 1) + i. With 4 cells they are 15 apart, and vertex 1 lies at x = -5.
                Vertices.insert(Vertices.end(),
                                {-20.0f + 60.0f * i / cells, 0.5f, -10.0f + 60.0f * j / cells});
            }
        }
        const int row = cells + 1;
        for (int j = 0; j < cells; ++j) {
            for (int i = 0; i < cells; ++i) {
                const int a = j * row + i;
                // Both triangles share the diagonal from `a` to `a + row + 1`. With 4 cells the
                // first cell gives 0, 5, 6 and 0, 6, 1.
                Indices.insert(Indices.end(), {a, a + row, a + row + 1, a, a + row + 1, a + 1});
            }
        }
        // Runs before the shape is made, so the tree and the cover see the same altered data.
        if (change) {
            change(*this);
        }
        MakeShape();
    }

    std::unique_ptr<LevelCover> Cover() { return LevelCover::Build(*Shape, Vertices, Indices); }
};

TEST(LevelCoverTest, OnlyALevelRectangleCoveredOnceIsACover) {
    struct Case {
        const char* Name;
        std::function<void(Grid&)> Change;
        bool IsCover;
    };
    // The offsets assume 4 cells and six indices a cell. Vertex 4 is a corner of the grid; indices
    // 24 to 26 are the first triangle of cell 4; the last 24 indices are the row of cells from z =
    // 35 to 50.
    const std::vector<Case> cases = {
        {"the grid", {}, true},
        {"one vertex raised", [](Grid& g) { g.Vertices[4 * 3 + 1] += 0.01f; }, false},
        {"a triangle missing inside",
         [](Grid& g) { g.Indices.erase(g.Indices.begin() + 24, g.Indices.begin() + 27); }, false},
        {"a triangle doubled",
         [](Grid& g) { g.Indices.insert(g.Indices.end(), g.Indices.begin(), g.Indices.begin() + 3); }, false},
        {"a triangle flipped", [](Grid& g) { std::swap(g.Indices[1], g.Indices[2]); }, false},
        // The last row of cells gone still leaves a rectangle, only a smaller one.
        {"the border row missing", [](Grid& g) { g.Indices.resize(g.Indices.size() - 4 * 6); }, true},
    };
    for (const Case& c : cases) {
        Grid grid(4, c.Change);
        EXPECT_EQ(grid.Cover() != nullptr, c.IsCover) << c.Name;
    }
}

// Records the triangle too, to tell ties on shared edges apart.
struct RecordingCallback : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // -2 marks a hit that came without triangle information, distinct from the initial -1 for
        // no hit at all.
        Triangle = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -2;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    int Triangle = -1;
};

TEST(LevelCoverTest, RaysMeetTheCoverExactlyWhereTheyMeetTheMesh) {
    Grid grid(6);
    const std::unique_ptr<LevelCover> cover = grid.Cover();
    ASSERT_NE(cover, nullptr);
    btCollisionObject object;
    object.setCollisionShape(grid.Shape.get());
    // A placed track: turned and moved.
    object.setWorldTransform(
        btTransform(btQuaternion(btVector3(0, 1, 0), 0.7f), btVector3(3.0f, -1.0f, 8.0f)));
    const btTransform& pose = object.getWorldTransform();

    std::mt19937 random(11);
    // Wider than the grid, which ends at -20 and 40 in x and at -10 and 50 in z, so some rays pass
    // beyond its border.
    std::uniform_real_distribution<float> across(-30.0f, 50.0f);
    std::uniform_real_distribution<float> height(-1.5f, 1.5f);
    std::uniform_int_distribution<int> line(0, 6);
    int hits = 0;
    for (int i = 0; i < 20000; ++i) {
        btVector3 local(across(random), height(random) + 0.5f, across(random));
        // A third of the rays go through a grid line, a vertex or a diagonal, where triangles tie.
        if (i % 3 == 1) {
            local.setX(-20.0f + 60.0f * line(random) / 6);
        } else if (i % 3 == 2) {
            const int k = line(random);
            // Puts x on a cell diagonal, which climbs one in x for each one in z. With z = 5, k =
            // 2 and a second draw of 1, x = -20 + 20 + 15 - 10 = 5, the middle of the cell from
            // (0, 0) to (10, 10).
            local.setX(-20.0f + 60.0f * k / 6 + (local.z() + 10.0f) - 60.0f * line(random) / 6);
        }
        // Starts lie between -1 and 2 in the grid's space. A short ray drops 1.6, so even the
        // highest one ends at 0.4, just below the grid at 0.5.
        const btVector3 from = pose * local;
        // Mostly short, steep rays like a wheel's; some long and slanted.
        const btVector3 to = i % 5 == 0
                                 ? pose * btVector3(across(random), height(random), across(random))
                                 : from + btVector3(0.01f * height(random), -1.6f, 0.01f * height(random));
        RecordingCallback byTree(from, to);
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), &object,
                                        grid.Shape.get(), pose, byTree);
        RecordingCallback byCover(from, to);
        cover->RayTest(object, from, to, byCover);
        ASSERT_EQ(byCover.hasHit(), byTree.hasHit()) << "ray " << i;
        // Without a hit the callbacks' normal and point were never filled in, so there is nothing
        // to compare.
        if (!byTree.hasHit()) {
            continue;
        }
        ++hits;
        // On a shared edge two triangles are equally near; the cover must settle such a tie the
        // way the tree does.
        ASSERT_EQ(byCover.Triangle, byTree.Triangle) << "ray " << i;
        ASSERT_EQ(byCover.m_closestHitFraction, byTree.m_closestHitFraction) << "ray " << i;
        for (int axis = 0; axis < 3; ++axis) {
            ASSERT_EQ(byCover.m_hitNormalWorld[axis], byTree.m_hitNormalWorld[axis]) << "ray " << i;
            ASSERT_EQ(byCover.m_hitPointWorld[axis], byTree.m_hitPointWorld[axis]) << "ray " << i;
        }
    }
    EXPECT_GT(hits, 3000);
}

}  // namespace
