#pragma once

#include <string>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

// Draws the MeshFilter of its object with a named material. Bounds are the local box the mesh fills
// (object space, before the object's scale), for queries that need the renderer's extent.
class MeshRenderer : public Component {
  public:
    explicit MeshRenderer(std::string material = {}) : _material(std::move(material)) {}

    const std::string& Material() const { return _material; }
    void SetMaterial(std::string material) { _material = std::move(material); }

    const Vector3& BoundsCenter() const { return _boundsCenter; }
    const Vector3& BoundsSize() const { return _boundsSize; }
    void SetBounds(const Vector3& center, const Vector3& size) {
        _boundsCenter = center;
        _boundsSize = size;
    }

  private:
    std::string _material;
    Vector3 _boundsCenter{};
    Vector3 _boundsSize = Vector3::One();
};

}  // namespace engine
