#include "engine/physics/BoxPairAlgorithm.h"

#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "support/BulletTestWorld.h"

namespace {

// Two cars' box hulls in a collision world, through Bullet's own convex algorithm or through ours.
struct Pair : zrv_test::BulletTestWorld {
    btCollisionObject Cars[2];
    btGjkEpaPenetrationDepthSolver Penetration;
    engine::BoxPairAlgorithm::CreateFunc BoxPair{&Penetration};

    Pair(btCollisionShape& first, btCollisionShape& second, bool isOurs)
        : BulletTestWorld(sizeof(engine::BoxPairAlgorithm)) {
        if (isOurs) {
            Dispatcher->registerCollisionCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE,
                                                    &BoxPair);
        }
        Cars[0].setCollisionShape(&first);
        Cars[1].setCollisionShape(&second);
        World->addCollisionObject(&Cars[0]);
        World->addCollisionObject(&Cars[1]);
    }
    ~Pair() {
        World->removeCollisionObject(&Cars[1]);
        World->removeCollisionObject(&Cars[0]);
    }

    std::vector<Point> Contacts(const btTransform& first, const btTransform& second) {
        Cars[0].setWorldTransform(first);
        Cars[1].setWorldTransform(second);
        return BulletTestWorld::Contacts();
    }
};

// Two cars driving about each other, a step at a time (nose to tail, side by side, one over the other,
// touching, deep in each other, drifting apart, clear): the contacts, with how long each has lasted, are
// those of Bullet's own algorithm, bit for bit.
TEST(BoxPairAlgorithmTest, TheContactsAreBulletsOwn) {
    const engine::BoxCollider car({1.8f, 0.8f, 4.0f}, {0.0f, 0.8f, 0.0f});
    const engine::BoxCollider suv({2.0f, 1.1f, 4.4f}, {0.0f, 1.05f, 0.0f});
    const btTransform centre(btQuaternion::getIdentity(), btVector3(0, -0.6f, 0));
    const std::unique_ptr<btConvexShape> first = car.CreatePlacedConvexShape({1.0f, 1.0f, 1.0f}, centre);
    const std::unique_ptr<btConvexShape> second = suv.CreatePlacedConvexShape({1.0f, 1.0f, 1.0f}, centre);
    Pair bullet(*first, *second, false);
    Pair ours(*first, *second, true);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    btVector3 at(0.0f, 0.6f, 0.0f);
    btVector3 drift(0.0f, 0.0f, 0.0f);
    float heading = 0.0f;
    int touching = 0;
    for (int i = 0; i < 4000; ++i) {
        // A random walk of the second car about the first, now and then a jump.
        if (i % 200 == 0) {
            at = btVector3(8.0f * unit(random) - 4.0f, 0.6f + unit(random), 10.0f * unit(random) - 5.0f);
        }
        drift = drift * 0.9f +
                btVector3(unit(random) - 0.5f, 0.2f * (unit(random) - 0.5f), unit(random) - 0.5f) * 0.02f;
        at += drift;
        heading += 0.05f * (unit(random) - 0.5f);
        const btTransform still(btQuaternion(0.3f, 0.0f, 0.0f), btVector3(0.0f, 0.6f, 0.0f));
        const btTransform moving(btQuaternion(heading, 0.05f * (unit(random) - 0.5f), 0.0f), at);
        const std::vector<Pair::Point> expected = bullet.Contacts(still, moving);
        ASSERT_EQ(ours.Contacts(still, moving), expected) << "step " << i;
        touching += expected.empty() ? 0 : 1;
    }
    EXPECT_GT(touching, 500);
    EXPECT_LT(touching, 3500);
}

}  // namespace
