#pragma once

#include <vector>

#include "engine/math/Vector3.h"

struct ImDrawList;

namespace engine {
class BoxCollider;
class Camera;
class MeshCollider;
class Scene;
}  // namespace engine

namespace app {

// Draws the world as the active camera sees it: static meshes (ground, barriers) and box bodies
// (vehicles, props), flat-shaded and depth-sorted into an ImGui draw list. Triangle buffers are kept
// between frames.
class WorldView {
  public:
    // The first camera that is enabled on an active object, or null.
    engine::Camera* FindActiveCamera(engine::Scene& scene);

    void Draw(engine::Scene& scene, engine::Camera& camera, ImDrawList& drawList, int heightPixels);

  private:
    struct Triangle {
        float X[3];
        float Y[3];
        float Depth;
        unsigned Color;
    };

    void AddTriangle(const engine::Camera& camera, const engine::Vector3& a, const engine::Vector3& b,
                     const engine::Vector3& c, const engine::Vector3& baseColor, float heightPixels);
    void AddMesh(const engine::Camera& camera, const engine::MeshCollider& mesh, float heightPixels);
    void AddBox(const engine::Camera& camera, const engine::BoxCollider& box, float heightPixels);

    std::vector<Triangle> _triangles;
    std::vector<engine::MeshCollider*> _meshes;
    std::vector<engine::BoxCollider*> _boxes;
    std::vector<engine::Camera*> _cameras;
};

}  // namespace app
