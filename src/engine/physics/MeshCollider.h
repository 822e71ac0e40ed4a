#pragma once

#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// A static triangle mesh (ground, track ribbons, barriers): vertices in object space, three indices per
// triangle. Static only: under a Rigidbody it is ignored with an error in the log.
class MeshCollider : public Collider {
  public:
    MeshCollider(std::vector<Vector3> vertices, std::vector<int> triangles);

    const std::vector<Vector3>& Vertices() const { return _vertices; }
    const std::vector<int>& Triangles() const { return _triangles; }

    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    std::unique_ptr<btConvexShape> CreatePlacedConvexShape(const Vector3& scale,
                                                           const btTransform& placement) const override;
    [[nodiscard]] bool IsStaticOnly() const override { return true; }

  private:
    std::vector<Vector3> _vertices;
    std::vector<int> _triangles;
};

}  // namespace engine
