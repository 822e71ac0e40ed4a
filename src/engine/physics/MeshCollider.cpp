/*
 * Turns a collider's vertex and index lists into a Bullet triangle mesh shape that owns its own
 * scaled copy of the data. Creating a shape first checks the indices, then copies the data, lets
 * Bullet build its tree over the copy, and last tries to attach a helper for rays: a level cover
 * or, failing that, a footprint. The shape's user index says which of the two its user pointer
 * leads to.
 */
#include "engine/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <memory>

#include "engine/log/Log.h"
#include "engine/physics/LevelCover.h"
#include "engine/physics/MeshFootprint.h"

namespace engine {
namespace {

// The mesh data outlives the shape that points into it: a base constructed before the shape.
struct MeshStorage {
    std::vector<btScalar> Vertices;
    std::vector<int> Indices;
    btTriangleIndexVertexArray Mesh;

    MeshStorage(const std::vector<Vector3>& vertices, const std::vector<int>& triangles, const Vector3& scale)
        : Indices(triangles) {
        // The scale is baked into the copy: vertex (1, 2, 3) at scale (2, 1, 1) is stored as 2, 2,
        // 3.
        Vertices.reserve(vertices.size() * 3);
        for (const Vector3& v : vertices) {
            Vertices.push_back(v.x * scale.x);
            Vertices.push_back(v.y * scale.y);
            Vertices.push_back(v.z * scale.z);
        }
        // Bullet keeps these raw pointers instead of copying, so both vectors must be full by now
        // and must not grow or be reassigned while the shape lives.
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(Indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(Indices.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = static_cast<int>(vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(Vertices.data());
        part.m_vertexStride = 3 * sizeof(btScalar);
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        Mesh.addIndexedMesh(part, PHY_INTEGER);
    }
};

class TriangleMeshShape : private MeshStorage, public btBvhTriangleMeshShape {
  public:
    TriangleMeshShape(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                      const Vector3& scale)
        : MeshStorage(vertices, triangles, scale),
          btBvhTriangleMeshShape(&Mesh, true),
          _cover(LevelCover::Build(*this, Vertices, Indices)) {
        // Members are built after the Bullet base, so the tree stands before Build looks at it.
        // There is one user pointer, hence at most one helper.
        if (_cover) {
            setUserPointer(_cover.get());
            setUserIndex(LevelCover::SHAPE_TAG);
        } else if ((_footprint = MeshFootprint::Build(Vertices, Indices))) {
            setUserPointer(_footprint.get());
            setUserIndex(MeshFootprint::SHAPE_TAG);
        }
    }

  private:
    std::unique_ptr<LevelCover> _cover;
    std::unique_ptr<MeshFootprint> _footprint;
};

bool IsValidMesh(const std::vector<Vector3>& vertices, const std::vector<int>& triangles) {
    if (triangles.empty() || triangles.size() % 3 != 0) {
        return false;
    }
    // An index past the last vertex would have Bullet read outside the copy, so one bad index
    // refuses the whole mesh.
    for (int index : triangles) {
        if (index < 0 || static_cast<size_t>(index) >= vertices.size()) {
            return false;
        }
    }
    return true;
}

}  // namespace

MeshCollider::MeshCollider(std::vector<Vector3> vertices, std::vector<int> triangles)
    : _vertices(std::move(vertices)), _triangles(std::move(triangles)) {}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const Vector3& scale) const {
    if (!IsValidMesh(_vertices, _triangles)) {
        Log::Error("Mesh collider with invalid triangles: it collides with nothing");
        return nullptr;
    }
    return std::make_unique<TriangleMeshShape>(_vertices, _triangles, scale);
}

std::unique_ptr<btConvexShape> MeshCollider::CreatePlacedConvexShape(const Vector3& /*scale*/,
                                                                     const btTransform& /*placement*/) const {
    return nullptr;
}

}  // namespace engine
