#pragma once

#include <vector>

#include "engine/math/Vector3.h"

namespace engine {
class BoxCollider;
class Camera;
class MeshCollider;
class MeshRenderer;
class Transform;
class Scene;
}  // namespace engine

namespace app {

// Draws the world as the active camera sees it with OpenGL 3.3 and a depth buffer: static meshes
// (ground, barriers), box bodies, vehicles by their drawn bounds (paint by mesh name, tyres on their wheels)
// and finish lines as stripes, flat-shaded with a little distance haze. The vertex buffer and the GL objects
// are kept between frames; needs a current context.
class WorldView {
  public:
    WorldView() = default;
    ~WorldView();
    WorldView(const WorldView&) = delete;
    WorldView& operator=(const WorldView&) = delete;

    // The first camera that is enabled on an active object, or null.
    engine::Camera* FindActiveCamera(engine::Scene& scene);

    // Draws into the current framebuffer (whose depth buffer the caller has cleared), into the viewport at
    // (x, y) from the bottom-left corner; effects move on by `dt` seconds.
    void Draw(engine::Scene& scene, const engine::Camera& camera, int x, int y, int widthPixels,
              int heightPixels, float dt);

  private:
    struct Vertex {
        float Position[3];
        float Color[3];
    };

    bool EnsureProgram();
    void AddTriangle(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c,
                     const engine::Vector3& baseColor);
    void AddMesh(const engine::MeshCollider& mesh);
    void AddBox(const engine::BoxCollider& box);
    void AddRenderer(const engine::MeshRenderer& renderer);
    void AddCuboid(const engine::Transform& transform, const engine::Vector3& center,
                   const engine::Vector3& size, const engine::Vector3& color);

    std::vector<Vertex> _vertices;
    std::vector<engine::MeshCollider*> _meshes;
    std::vector<engine::BoxCollider*> _boxes;
    std::vector<engine::MeshRenderer*> _renderers;
    std::vector<engine::Camera*> _cameras;
    unsigned _program = 0;
    unsigned _vertexArray = 0;
    unsigned _vertexBuffer = 0;
    int _cameraUniform = -1;
    int _rotationUniform = -1;
    int _projectionUniform = -1;
    int _hazeUniform = -1;
    bool _isProgramFailed = false;
};

}  // namespace app
