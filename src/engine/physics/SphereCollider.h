#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere of `Radius` around Center; scaled by the largest axis of the object's scale.
class SphereCollider : public Collider {
  public:
    explicit SphereCollider(float radius = 0.5f, const Vector3& center = Vector3::Zero());

    float Radius() const { return _radius; }
    void SetRadius(float radius);

    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    std::unique_ptr<btConvexShape> CreatePlacedConvexShape(const Vector3& scale,
                                                           const btTransform& placement) const override;

  private:
    float _radius;
};

}  // namespace engine
