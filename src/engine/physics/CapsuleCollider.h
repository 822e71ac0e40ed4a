#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A capsule along the object's y axis: `Height` end to end (at least 2 × Radius), around Center.
class CapsuleCollider : public Collider {
  public:
    explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f,
                             const Vector3& center = Vector3::Zero());

    float Radius() const { return _radius; }
    float Height() const { return _height; }
    void SetSize(float radius, float height);

    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    std::unique_ptr<btConvexShape> CreatePlacedConvexShape(const Vector3& scale,
                                                           const btTransform& placement) const override;

  private:
    float ScaledRadius(const Vector3& scale) const;
    float ScaledHalfSpine(const Vector3& scale) const;

    float _radius;
    float _height;
};

}  // namespace engine
