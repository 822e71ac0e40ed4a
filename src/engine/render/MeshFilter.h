#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace engine {

// The mesh slot of an object: which shipped mesh the front end draws for it, by name.
class MeshFilter : public Component {
  public:
    explicit MeshFilter(std::string mesh = {}) : _mesh(std::move(mesh)) {}

    const std::string& Mesh() const { return _mesh; }
    void SetMesh(std::string mesh) { _mesh = std::move(mesh); }

  private:
    std::string _mesh;
};

}  // namespace engine
