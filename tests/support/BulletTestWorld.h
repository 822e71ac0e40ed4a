#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace zrv_test {

// A bare Bullet collision world, for tests of collision algorithms against Bullet's own: its default
// configuration (the dispatcher's pool holding algorithms of `algorithmSize`), a dispatcher and a
// broadphase, no dynamics.
struct BulletTestWorld {
    std::unique_ptr<btDefaultCollisionConfiguration> Configuration;
    std::unique_ptr<btCollisionDispatcher> Dispatcher;
    btDbvtBroadphase Broadphase;
    std::unique_ptr<btCollisionWorld> World;

    explicit BulletTestWorld(size_t algorithmSize) {
        btDefaultCollisionConstructionInfo info;
        info.m_customCollisionAlgorithmMaxElementSize = static_cast<int>(algorithmSize);
        Configuration = std::make_unique<btDefaultCollisionConfiguration>(info);
        Dispatcher = std::make_unique<btCollisionDispatcher>(Configuration.get());
        World = std::make_unique<btCollisionWorld>(Dispatcher.get(), &Broadphase, Configuration.get());
    }

    // A contact point, all of it that a later step or the solver reads.
    struct Point {
        btVector3 OnA;
        btVector3 OnB;
        btVector3 Normal;
        btScalar Distance;
        int IndexA;
        int IndexB;
        int Lifetime;
        bool operator==(const Point&) const = default;
    };

    // Runs the narrow phase once and lists every manifold's points.
    std::vector<Point> Contacts() {
        World->performDiscreteCollisionDetection();
        std::vector<Point> points;
        for (int m = 0; m < Dispatcher->getNumManifolds(); ++m) {
            const btPersistentManifold* manifold = Dispatcher->getManifoldByIndexInternal(m);
            for (int i = 0; i < manifold->getNumContacts(); ++i) {
                const btManifoldPoint& p = manifold->getContactPoint(i);
                points.push_back({p.getPositionWorldOnA(), p.getPositionWorldOnB(), p.m_normalWorldOnB,
                                  p.getDistance(), p.m_index0, p.m_index1, p.getLifeTime()});
            }
        }
        return points;
    }
};

// A triangle mesh shape over lists it owns: vertices as xyz triples, three indices a triangle, with the
// tree a mesh collider builds. Fill the lists, then MakeShape.
struct OwnedTriangleMesh {
    std::vector<float> Vertices;
    std::vector<int> Indices;
    btTriangleIndexVertexArray Mesh;
    std::unique_ptr<btBvhTriangleMeshShape> Shape;

    void MakeShape() {
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(Indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(Indices.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = static_cast<int>(Vertices.size() / 3);
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(Vertices.data());
        part.m_vertexStride = 3 * sizeof(float);
        Mesh.addIndexedMesh(part, PHY_INTEGER);
        Shape = std::make_unique<btBvhTriangleMeshShape>(&Mesh, true);
    }
};

}  // namespace zrv_test
