/*
 * Gives a collider the form of a box whose full edge lengths are kept in object space, while the
 * offset stays in the base class. AsBox hands back the object itself, so the size can be reached
 * without a cast.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box of `Size` (object space, full lengths) around Center.
class BoxCollider : public Collider {
  public:
    explicit BoxCollider(const Vector3& size = Vector3::One(), const Vector3& center = Vector3::Zero());

    const Vector3& Size() const { return _size; }
    void SetSize(const Vector3& size);

    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    std::unique_ptr<btConvexShape> CreatePlacedConvexShape(const Vector3& scale,
                                                           const btTransform& placement) const override;
    const BoxCollider* AsBox() const override { return this; }

  private:
    Vector3 _size;
};

}  // namespace engine
