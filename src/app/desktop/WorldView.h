#pragma once

#include <string>
#include <vector>

#include "app/desktop/GlProgram.h"
#include "app/desktop/MeshBuilder.h"
#include "app/desktop/ShaderSource.h"
#include "app/desktop/TrackTheme.h"
#include "app/desktop/VehicleModels.h"
#include "app/desktop/ViewVolume.h"
#include "app/desktop/WorldEffects.h"
#include "engine/math/Vector3.h"

namespace engine {
class BoxCollider;
class Camera;
class MeshCollider;
class MeshRenderer;
class Scene;
}  // namespace engine

namespace zrv {
class TrackOutline;
}

namespace app {

// Draws the world as the active camera sees it with OpenGL 3.3 and a depth buffer: a sky with the sun,
// each shown track dressed in its theme (TrackScenery, built once per track shape and kept in a buffer), the
// vehicles as their low-poly models (VehicleModels) in their paint and material with wheels that steer and
// spin, any other bodies and meshes as plain shapes, and the particle effects (WorldEffects). Sunlight with
// a shadow map, sky light and distance fog; the theme of the shown track sets the colours. Buffers and GL
// objects are kept between frames; needs a current context.
class WorldView {
  public:
    // Side of the sun's shadow map, in texels.
    static constexpr int SHADOW_MAP_SIZE = 1024;

    explicit WorldView(ShaderSource::Dialect dialect = ShaderSource::CONTEXT_DIALECT) : _dialect(dialect) {}
    ~WorldView();
    WorldView(const WorldView&) = delete;
    WorldView& operator=(const WorldView&) = delete;

    // The first camera that is enabled on an active object, or null.
    engine::Camera* FindActiveCamera(engine::Scene& scene);

    // Draws into the current framebuffer (whose depth buffer the caller has cleared), into the viewport at
    // (x, y) from the bottom-left corner; effects move on by `dt` game seconds.
    void Draw(engine::Scene& scene, const engine::Camera& camera, int x, int y, int widthPixels,
              int heightPixels, float dt);

    // What the last frame drew (tests): vertices of moving things, live particles, tracks built so far.
    size_t DynamicVertexCount() const { return _vertices.size(); }
    size_t ParticleVertexCount() const { return _effects.Vertices().size(); }
    size_t BuiltTrackCount() const { return _tracks.size(); }

  private:
    struct Buffer {
        unsigned VertexArray = 0;
        unsigned Vertices = 0;
        int Count = 0;
    };
    // A run of a static buffer's triangles lying in one tile of the ground, with their bounds.
    struct Chunk {
        int First = 0;
        int Count = 0;
        engine::Vector3 Min;
        engine::Vector3 Max;
    };
    struct StaticTrack {
        const void* Layout = nullptr;
        // Lying flat (only receives shadows) and standing up (casts them too), each in tiles.
        Buffer Flat;
        Buffer Standing;
        std::vector<Chunk> FlatChunks;
        std::vector<Chunk> StandingChunks;
        const TrackTheme* Theme = nullptr;
        engine::Vector3 Centre;
        float Radius = 100.0f;
    };

    [[nodiscard]] bool EnsureGl();
    void MakeBuffer(Buffer& buffer, bool isParticle);
    const StaticTrack& TrackFor(const zrv::TrackOutline& outline);
    void CollectMoving(engine::Scene& scene);
    void AddRenderer(const engine::MeshRenderer& renderer);
    void AddBox(const engine::BoxCollider& box);
    void AddMesh(const engine::MeshCollider& mesh);
    VehicleModels::Palette PaletteFor(const std::string& mesh, const std::string& material) const;
    void DrawShadows(const StaticTrack& track, const float* lightMatrix, const engine::Vector3& focus,
                     float radius);
    void DrawChunks(const Buffer& buffer, const std::vector<Chunk>& chunks, const ViewVolume& volume);
    // Sorts a buffer's triangles into ground tiles.
    static void Tile(std::vector<WorldVertex>& vertices, std::vector<Chunk>& chunks);

    ShaderSource::Dialect _dialect;
    GlProgram _lit;
    GlProgram _shadow;
    GlProgram _sky;
    GlProgram _particles;
    Buffer _moving;
    Buffer _particleBuffer;
    unsigned _skyArray = 0;
    unsigned _shadowFramebuffer = 0;
    unsigned _shadowTexture = 0;
    bool _isGlFailed = false;
    bool _isGlReady = false;

    std::vector<StaticTrack> _tracks;
    std::vector<WorldVertex> _vertices;
    std::vector<WorldVertex> _scratch;
    std::vector<WorldVertex> _scratchStanding;
    VehicleModels _models;
    WorldEffects _effects;
    std::vector<engine::MeshCollider*> _meshes;
    std::vector<engine::BoxCollider*> _boxes;
    std::vector<engine::MeshRenderer*> _renderers;
    std::vector<engine::Camera*> _cameras;
    std::vector<zrv::TrackOutline*> _outlines;
    float _time = 0.0f;
    // The current frame's view, for skipping cars out of sight (with room for their shadows).
    const ViewVolume* _volume = nullptr;
};

}  // namespace app
