/*
 * Renders one camera's picture of the world with OpenGL. Draw gathers bodies, wheels and loose
 * colliders into one buffer that is refilled each time, while a track's scenery is built on first
 * sight, cut into tiles and kept on the GPU. The passes run in a fixed order: shadow map, moving
 * things, tracks, sky, then particles, so the later ones can test against the depth of the solid
 * world. GL objects are made in the first Draw and freed in the destructor; both need the GL
 * context to be current.
 */
#include "app/desktop/WorldView.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/desktop/GlApi.h"
#include "app/desktop/TrackScenery.h"
#include "app/desktop/WorldShaders.h"
#include "common/GameLayers.h"
#include "common/VehicleType.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "world/ActiveCamera.h"
#include "world/Location.h"
#include "world/track/TrackOutline.h"

namespace app {
namespace {

using V = engine::Vector3;

// Without a themed track (a test scene): a clear day.
constexpr V DEFAULT_ZENITH{0.3f, 0.52f, 0.85f};
// Also used as the fog colour, so far ground melts into the sky behind it.
constexpr V DEFAULT_HORIZON{0.78f, 0.86f, 0.94f};
// How far the sun's view reaches above and below the track.
constexpr float SHADOW_DEPTH = 250.0f;

// Body paints by the colour word in the mesh name ("car_red"); an unknown name keeps the vehicle orange.
V PaintOf(std::string_view mesh) {
    struct Paint {
        const char* Word;
        V Color;
    };
    static constexpr Paint PAINTS[] = {
        {"orange", {0.96f, 0.5f, 0.08f}}, {"lime", {0.52f, 0.84f, 0.16f}},   {"sand", {0.86f, 0.72f, 0.45f}},
        {"red", {0.86f, 0.12f, 0.1f}},    {"blue", {0.12f, 0.36f, 0.88f}},   {"white", {0.93f, 0.93f, 0.93f}},
        {"black", {0.1f, 0.1f, 0.12f}},   {"yellow", {0.97f, 0.82f, 0.08f}}, {"silver", {0.7f, 0.73f, 0.77f}},
        {"teal", {0.05f, 0.62f, 0.62f}},  {"green", {0.12f, 0.52f, 0.22f}},  {"grey", {0.46f, 0.48f, 0.5f}},
        {"navy", {0.1f, 0.16f, 0.42f}},
    };
    // The first word in table order found anywhere in the name wins. A new word that contains an
    // existing one must therefore stand before it.
    for (const Paint& paint : PAINTS) {
        if (mesh.find(paint.Word) != std::string_view::npos) {
            return paint.Color;
        }
    }
    return {0.96f, 0.5f, 0.08f};
}

// Colours for bare colliders, which have no material of their own: dark grey for terrain, pale for
// the rest.
V ColorOf(const engine::GameObject& object) {
    if (object.Layer() == zrv::GameLayers::TERRAIN) {
        return {0.36f, 0.4f, 0.42f};
    }
    return {0.85f, 0.85f, 0.8f};
}

// Column-major 4 x 4: the sun's orthographic view of a sphere of `radius` round `centre`.
void LightMatrix(const V& sun, const V& centre, float radius, float* m) {
    const V forward = -sun;
    // The up direction can't serve as a hint when the sun stands within about 18 degrees of
    // straight overhead: the cross product below would come out close to zero and the axes
    // unstable.
    const V hint = std::fabs(forward.y) > 0.95f ? V(0, 0, 1) : V(0, 1, 0);
    const V right = V::Cross(hint, forward).Normalized();
    const V up = V::Cross(forward, right);
    // Each row measures along one axis from the centre and divides by the reach, so the centre
    // maps to 0 and a point `radius` to the right maps to 1. Depth is scaled separately: 250 units
    // along the light from the centre give 1, and 250 towards the sun give -1.
    const float rows[3][4] = {
        {right.x / radius, right.y / radius, right.z / radius, -V::Dot(centre, right) / radius},
        {up.x / radius, up.y / radius, up.z / radius, -V::Dot(centre, up) / radius},
        {forward.x / SHADOW_DEPTH, forward.y / SHADOW_DEPTH, forward.z / SHADOW_DEPTH,
         -V::Dot(centre, forward) / SHADOW_DEPTH},
    };
    // OpenGL reads matrices column by column, so the rows are written out turned round. The last
    // row is 0, 0, 0, 1, which keeps w at 1: an orthographic view has no perspective.
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 3; ++row) {
            m[column * 4 + row] = rows[row][column];
        }
        m[column * 4 + 3] = column == 3 ? 1.0f : 0.0f;
    }
}

// Sets the uniform on the program in use, so glUseProgram has to come first.
void SetVector(int location, const V& v) {
    glUniform3f(location, v.x, v.y, v.z);
}

// The part of the ground the camera sees (where its corner rays meet the ground, at most MAX_SHADOW_REACH
// away), as a centre and a radius, so the shadow map's texels go where they are seen; never wider than the
// track's own circle.
V ShadowFocus(const V& position, const V& right, const V& up, const V& forward, float fov, float aspect,
              const V& trackCentre, float& radius) {
    constexpr float MAX_SHADOW_REACH = 260.0f;
    // Room round the seen ground for tall things outside it whose shadows fall inside.
    constexpr float MARGIN = 18.0f;
    // The field of view is the vertical one, in degrees; the aspect ratio widens it sideways
    // below.
    const float tanHalf = std::tan(fov * 0.5f * engine::Quaternion::DEG_TO_RAD);
    // The box starts inside out, so the first hit sets both of its corners.
    V low(1e9f, 0, 1e9f);
    V high(-1e9f, 0, -1e9f);
    for (const float sx : {-1.0f, 1.0f}) {
        for (const float sy : {-1.0f, 1.0f}) {
            const V ray = (forward + right * (sx * tanHalf * aspect) + up * (sy * tanHalf)).Normalized();
            float t = MAX_SHADOW_REACH;
            // A ray that is level or points up doesn't meet the ground and keeps the full reach;
            // the small margin also avoids dividing by almost 0. From 10 units above the ground, a
            // ray with y = -0.5 lands after 20 units.
            if (ray.y < -0.01f) {
                t = std::min(t, (trackCentre.y - position.y) / ray.y);
            }
            const V hit = position + ray * t;
            low = V(std::min(low.x, hit.x), 0, std::min(low.z, hit.z));
            high = V(std::max(high.x, hit.x), 0, std::max(high.z, hit.z));
        }
    }
    // Half the diagonal makes a circle that holds the whole box of hits.
    const float seen = std::hypot(high.x - low.x, high.z - low.z) * 0.5f + MARGIN;
    // `radius` comes in as the track's own and goes out as the one to use. If the seen part isn't
    // smaller, the track's circle stays as it is.
    if (seen >= radius) {
        return trackCentre;
    }
    radius = seen;
    return V((low.x + high.x) * 0.5f, trackCentre.y, (low.z + high.z) * 0.5f);
}

}  // namespace

// An id of 0 means the object was not made, as when Draw has not run or the shaders failed to
// build, and is skipped.
WorldView::~WorldView() {
    auto drop = [](Buffer& b) {
        if (b.Vertices != 0) {
            glDeleteBuffers(1, &b.Vertices);
        }
        if (b.VertexArray != 0) {
            glDeleteVertexArrays(1, &b.VertexArray);
        }
    };
    drop(_moving);
    drop(_particleBuffer);
    for (StaticTrack& track : _tracks) {
        drop(track.Flat);
        drop(track.Standing);
    }
    if (_skyArray != 0) {
        glDeleteVertexArrays(1, &_skyArray);
    }
    if (_shadowFramebuffer != 0) {
        glDeleteFramebuffers(1, &_shadowFramebuffer);
    }
    if (_shadowTexture != 0) {
        glDeleteTextures(1, &_shadowTexture);
    }
}

// Returns the first camera that is active and enabled, in the order of the scene's roots, or null
// when there is none.
engine::Camera* WorldView::FindActiveCamera(engine::Scene& scene) {
    _cameras.clear();
    for (const auto& root : scene.Roots()) {
        root->GetComponentsInChildren(_cameras);
    }
    for (engine::Camera* camera : _cameras) {
        if (camera->IsActiveAndEnabled()) {
            return camera;
        }
    }
    return nullptr;
}

// Makes a vertex array that remembers its buffer and the layout of one of the two vertex types.
// Since the link is to the buffer object and not its contents, the data can be uploaded again at
// any size without repeating this. The attribute numbers must match the shaders' locations.
void WorldView::MakeBuffer(Buffer& buffer, bool isParticle) {
    glGenVertexArrays(1, &buffer.VertexArray);
    glGenBuffers(1, &buffer.Vertices);
    glBindVertexArray(buffer.VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffer.Vertices);
    if (isParticle) {
        const auto stride = static_cast<GLsizei>(sizeof(ParticleVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(ParticleVertex, Position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(ParticleVertex, Corner)));
        glEnableVertexAttribArray(2);
        // Bytes are normalised on the way in, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(ParticleVertex, Color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(ParticleVertex, Shape)));
    } else {
        const auto stride = static_cast<GLsizei>(sizeof(WorldVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(WorldVertex, Position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(WorldVertex, Normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(WorldVertex, Color)));
    }
    // Unbound so that later attribute calls can't change this array by accident.
    glBindVertexArray(0);
}

// Sets up programs, buffers and the shadow map once. The outcome is remembered either way: after a
// failure each later call returns false at once instead of compiling again in every frame.
bool WorldView::EnsureGl() {
    if (_isGlReady || _isGlFailed) {
        return _isGlReady;
    }
    const std::string project = WorldShaders::PROJECT;
    auto compose = [&](const std::string& body) { return ShaderSource::Compose(_dialect, body.c_str()); };
    // The chain stops at the first program that fails. Only the lit and particle vertex shaders
    // get the projection code in front, as the other two don't call it.
    if (!_lit.Build("world", compose(project + WorldShaders::LIT_VERTEX),
                    compose(WorldShaders::LIT_FRAGMENT)) ||
        !_shadow.Build("shadow", compose(WorldShaders::SHADOW_VERTEX),
                       compose(WorldShaders::SHADOW_FRAGMENT)) ||
        !_sky.Build("sky", compose(WorldShaders::SKY_VERTEX), compose(WorldShaders::SKY_FRAGMENT)) ||
        !_particles.Build("particle", compose(project + WorldShaders::PARTICLE_VERTEX),
                          compose(WorldShaders::PARTICLE_FRAGMENT))) {
        _isGlFailed = true;
        return false;
    }
    MakeBuffer(_moving, false);
    MakeBuffer(_particleBuffer, true);
    glGenVertexArrays(1, &_skyArray);

    glGenTextures(1, &_shadowTexture);
    glBindTexture(GL_TEXTURE_2D, _shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Together with the comparison mode below, linear filtering blends the results of neighbouring
    // depth tests and softens the shadow's edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The shader's sampler2DShadow needs this mode. A lookup gives 1, meaning lit, where the
    // tested depth is no greater than the stored one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &_shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowTexture, 0);
    // There is only depth to write, so colour drawing and reading are switched off for this
    // framebuffer.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool isComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Shadows are optional: with the id back at 0, Draw goes on without them and the set-up still
    // counts as a success.
    if (!isComplete) {
        glDeleteFramebuffers(1, &_shadowFramebuffer);
        _shadowFramebuffer = 0;
    }
    // Room for 65,536 vertices up front, so that the moving geometry seldom has to grow the
    // vector.
    _vertices.reserve(64 * 1024);
    _isGlReady = true;
    return true;
}

// Returns the track's finished scenery, building it on the first call. The layout's address is the
// key, so a layout has to stay where it is in memory. The vertices are stored in world
// coordinates, so a track moved later would still be drawn in its first place.
const WorldView::StaticTrack& WorldView::TrackFor(const zrv::TrackOutline& outline) {
    const void* key = &outline.Layout();
    for (const StaticTrack& track : _tracks) {
        if (track.Layout == key) {
            return track;
        }
    }
    const engine::GameObject& root = outline.GetGameObject();
    const zrv::Location* location = root.GetComponent<zrv::Location>();
    // The theme is looked up by the location's name, or by the root object's name when there is no
    // location or its name is empty. Only a pointer to it is kept, so the theme must live as long
    // as this view.
    const TrackTheme& theme = TrackTheme::For(
        location != nullptr && !location->LocationName.empty() ? location->LocationName : root.Name(),
        location != nullptr ? zrv::ToString(location->VehicleType) : "");
    const Affine pose = Affine::Of(root.GetTransform());
    TrackScenery::Shape shape{&outline.Layout(), outline.BarrierHeight(), outline.BarrierThickness(), {}};
    if (location != nullptr) {
        for (const engine::Camera* camera : location->Cameras) {
            const engine::GameObject* parent = camera->GetGameObject().Parent();
            // The chase camera rides with the cars; only the fixed ones need room.
            if (parent == nullptr || parent->GetComponent<zrv::ActiveCamera>() == nullptr) {
                // Converted to the root's local frame, the one the layout is given in.
                shape.Cameras.push_back(root.GetTransform().InverseTransformPoint(
                    camera->GetGameObject().GetTransform().Position()));
            }
        }
    }
    _scratch.clear();
    _scratchStanding.clear();
    TrackScenery::Build(shape, pose, theme, _scratch, _scratchStanding);
    StaticTrack track;
    track.Layout = key;
    track.Theme = &theme;
    const zrv::TrackLayout& layout = outline.Layout();
    // The circle round the layout and its margin of ground: half the diagonal reaches the corners.
    // It bounds the shadow map's area in ShadowFocus.
    const V low = layout.BoundsMin - V(TrackScenery::GROUND_MARGIN, 0, TrackScenery::GROUND_MARGIN);
    const V high = layout.BoundsMax + V(TrackScenery::GROUND_MARGIN, 0, TrackScenery::GROUND_MARGIN);
    track.Centre = pose.Point((low + high) * 0.5f);
    track.Radius = std::hypot(high.x - low.x, high.z - low.z) * 0.5f;
    // Tile has to run before the upload, because it reorders the vertices and the chunks refer to
    // the new order. The memory is given back afterwards, since a track is built only once and its
    // scenery can be large.
    auto upload = [this](Buffer& buffer, std::vector<WorldVertex>& vertices, std::vector<Chunk>& chunks) {
        Tile(vertices, chunks);
        MakeBuffer(buffer, false);
        glBindBuffer(GL_ARRAY_BUFFER, buffer.Vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(WorldVertex)),
                     vertices.data(), GL_STATIC_DRAW);
        buffer.Count = static_cast<int>(vertices.size());
        vertices.clear();
        vertices.shrink_to_fit();
    };
    upload(track.Flat, _scratch, track.FlatChunks);
    upload(track.Standing, _scratchStanding, track.StandingChunks);
    _tracks.push_back(track);
    return _tracks.back();
}

// Gives each part of a model its packed colour and glow. The base colours come from the paint in
// the mesh name, then the material name can override them all. The ghost look depends on the
// running time, so palettes are worked out anew for each draw.
VehicleModels::Palette WorldView::PaletteFor(const std::string& mesh, const std::string& material) const {
    const V paint = PaintOf(mesh);
    const float brightness = (paint.x + paint.y + paint.z) / 3.0f;
    VehicleModels::Palette palette{};
    V colors[VehicleModels::SlotCount];
    float glow[VehicleModels::SlotCount] = {};
    colors[VehicleModels::Paint] = paint;
    colors[VehicleModels::PaintDark] = paint * 0.62f;
    colors[VehicleModels::Trim] = {0.13f, 0.13f, 0.15f};
    colors[VehicleModels::Glass] = {0.28f, 0.42f, 0.55f};
    glow[VehicleModels::Glass] = 0.15f;
    colors[VehicleModels::HeadLight] = {1.0f, 0.96f, 0.82f};
    glow[VehicleModels::HeadLight] = 1.0f;
    colors[VehicleModels::TailLight] = {0.95f, 0.1f, 0.08f};
    glow[VehicleModels::TailLight] = 0.85f;
    colors[VehicleModels::Chrome] = {0.78f, 0.8f, 0.84f};
    // The stripe contrasts with the paint: white averages 0.93 and gets a dark stripe, red
    // averages 0.36 and gets a light one.
    colors[VehicleModels::Stripe] = brightness > 0.55f ? V(0.1f, 0.1f, 0.12f) : V(0.96f, 0.96f, 0.96f);
    colors[VehicleModels::Seat] = {0.22f, 0.16f, 0.13f};
    colors[VehicleModels::Tyre] = {0.07f, 0.07f, 0.08f};
    colors[VehicleModels::Rim] = {0.72f, 0.74f, 0.78f};
    // Tested before the burnt look, so a name with both words shows as a ghost. The glow swings
    // between 0.3 and 0.75 almost twice a second, while a third of the original colour still shows
    // through.
    if (material.find("ghost") != std::string::npos) {
        // Invulnerable after a rescue: the car shimmers pale blue.
        const float pulse = 0.5f + 0.5f * std::sin(_time * 12.0f);
        for (int i = 0; i < VehicleModels::SlotCount; ++i) {
            colors[i] = colors[i] * 0.35f + V(0.55f, 0.85f, 1.0f) * 0.65f;
            glow[i] = 0.3f + 0.45f * pulse;
        }
    } else if (material.find("burnt") != std::string::npos) {
        // Destroyed: charred paint, dark glass, the lamps out.
        for (int i = 0; i < VehicleModels::SlotCount; ++i) {
            colors[i] = colors[i] * 0.12f + V(0.05f, 0.045f, 0.04f);
            glow[i] = 0.0f;
        }
        // Set after the loop, which would otherwise wipe it out: the dark paint areas keep a dull
        // red glow, like embers.
        colors[VehicleModels::PaintDark] = {0.35f, 0.12f, 0.04f};
        glow[VehicleModels::PaintDark] = 0.35f;
    }
    for (int i = 0; i < VehicleModels::SlotCount; ++i) {
        palette[static_cast<size_t>(i)] = PackColor(colors[i], glow[i]);
    }
    return palette;
}

// Adds one renderer to the moving geometry in one of three ways: a wheel, a vehicle body, or a
// plain box of the renderer's bounds for anything else.
void WorldView::AddRenderer(const engine::MeshRenderer& renderer) {
    const engine::GameObject& object = renderer.GetGameObject();
    const engine::MeshFilter* filter = object.GetComponent<engine::MeshFilter>();
    // An object without a mesh filter is judged by its material's name instead.
    const std::string& mesh = filter != nullptr ? filter->Mesh() : renderer.Material();
    const Affine pose = Affine::Of(object.GetTransform());
    // Out of sight, with room for a shadow that may still fall into it.
    constexpr float SHADOW_ROOM = 8.0f;
    // The volume is only set while Draw is gathering; without one, nothing is left out.
    if (_volume != nullptr && !_volume->Sees(pose.T, SHADOW_ROOM)) {
        return;
    }
    if (mesh.find("tyre") != std::string::npos) {
        // The wheel is sized by its collider so that it touches the ground where the physics says;
        // 0.35 stands in when no parent has one.
        const engine::WheelCollider* wheel = object.GetComponentInParent<engine::WheelCollider>();
        const float radius = wheel != nullptr ? wheel->Radius() : 0.35f;
        VehicleModels::Emit(_models.Wheel(VehicleModels::StyleOf(mesh), radius), pose,
                            PaletteFor(mesh, renderer.Material()), _vertices);
        return;
    }
    // A vehicle's body: its model sized by the body collider (drawn also while the collider is off, as it is
    // during a rescue).
    if (const engine::BoxCollider* box = object.GetComponent<engine::BoxCollider>();
        box != nullptr && object.CompareTag("Vehicle")) {
        VehicleModels::Emit(_models.Body(VehicleModels::StyleOf(mesh), box->Size()), pose,
                            PaletteFor(mesh, renderer.Material()), _vertices);
        return;
    }
    // The builder appends to the shared vertex list, with the object's pose turning local points
    // into world ones.
    MeshBuilder builder(_vertices);
    builder.SetFrame(pose);
    builder.Box(renderer.BoundsCenter(), renderer.BoundsSize(), PackColor(PaintOf(mesh)));
}

// Draws a collider as a solid box of its own size, or, if it is a trigger, as a flat stripe.
void WorldView::AddBox(const engine::BoxCollider& box) {
    const engine::GameObject& object = box.GetGameObject();
    MeshBuilder builder(_vertices);
    builder.SetFrame(Affine::Of(object.GetTransform()));
    if (box.IsTrigger()) {
        // A finish line away from a dressed track: a white stripe on the road.
        builder.Box(V(box.Center().x, 0.03f, box.Center().z), V(box.Size().x, 0.04f, box.Size().z),
                    PackColor(V(0.97f, 0.97f, 0.97f)));
        return;
    }
    builder.Box(box.Center(), box.Size(), PackColor(ColorOf(object)));
}

// Draws the collision mesh itself in a single colour. The indices are trusted to lie within the
// points.
void WorldView::AddMesh(const engine::MeshCollider& mesh) {
    const engine::GameObject& object = mesh.GetGameObject();
    MeshBuilder builder(_vertices);
    builder.SetFrame(Affine::Of(object.GetTransform()));
    const uint32_t color = PackColor(ColorOf(object));
    const std::vector<V>& points = mesh.Vertices();
    const std::vector<int>& indices = mesh.Triangles();
    // Adding 2 to the counter, rather than subtracting from the unsigned size, keeps an empty list
    // from wrapping round. Left-over indices that make no full triangle are ignored.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        builder.Triangle(points[static_cast<size_t>(indices[i])], points[static_cast<size_t>(indices[i + 1])],
                         points[static_cast<size_t>(indices[i + 2])], color);
    }
}

// Refills the vertex list with everything that isn't part of a track's stored scenery. Renderers
// go through the visibility test in AddRenderer; colliders are added wherever they are.
void WorldView::CollectMoving(engine::Scene& scene) {
    _vertices.clear();
    _meshes.clear();
    _boxes.clear();
    _renderers.clear();
    for (const auto& root : scene.Roots()) {
        root->GetComponentsInChildren(_meshes);
        root->GetComponentsInChildren(_boxes);
        root->GetComponentsInChildren(_renderers);
    }
    // A dressed track draws its own ground, barriers and finish line.
    auto isDressed = [](const engine::GameObject& object) {
        return object.GetComponentInParent<zrv::TrackOutline>() != nullptr;
    };
    for (const engine::MeshCollider* mesh : _meshes) {
        if (mesh->IsEnabled() && !isDressed(mesh->GetGameObject())) {
            AddMesh(*mesh);
        }
    }
    for (const engine::BoxCollider* box : _boxes) {
        const engine::GameObject& object = box->GetGameObject();
        // A box whose object also has a mesh renderer is skipped, as the renderer draws that
        // object and it would appear twice.
        if (box->IsEnabled() && object.GetComponent<engine::MeshRenderer>() == nullptr &&
            !isDressed(object)) {
            AddBox(*box);
        }
    }
    // Renderers are drawn even below a dressed track, since its scenery replaces only the
    // colliders.
    for (const engine::MeshRenderer* renderer : _renderers) {
        if (renderer->IsEnabled() && renderer->GetGameObject().IsActiveInHierarchy()) {
            AddRenderer(*renderer);
        }
    }
}

// Sorts a triangle list into 40-unit squares of ground, so that each square can be skipped when
// out of view. The vertices are reordered and each chunk records its range and its bounds. The
// list must hold whole triangles, three vertices each.
void WorldView::Tile(std::vector<WorldVertex>& vertices, std::vector<Chunk>& chunks) {
    constexpr float TILE = 40.0f;
    const size_t triangles = vertices.size() / 3;
    std::vector<std::pair<int64_t, uint32_t>> keys(triangles);
    for (size_t t = 0; t < triangles; ++t) {
        const WorldVertex* v = &vertices[t * 3];
        float minX = v[0].Position[0];
        float maxX = minX;
        float minZ = v[0].Position[2];
        float maxZ = minZ;
        for (int k = 1; k < 3; ++k) {
            minX = std::min(minX, v[k].Position[0]);
            maxX = std::max(maxX, v[k].Position[0]);
            minZ = std::min(minZ, v[k].Position[2]);
            maxZ = std::max(maxZ, v[k].Position[2]);
        }
        // Triangles wider than a tile (the land out to the horizon) share one chunk that is always seen.
        const bool isHuge = maxX - minX > TILE * 2.0f || maxZ - minZ > TILE * 2.0f;
        // Each triangle belongs to the tile under the middle of its extent. Rounding down keeps
        // the tiles equal across zero: -10 / 40 gives tile -1, not 0. The width limit above is two
        // tiles, or 80 units.
        const auto column = static_cast<int64_t>(std::floor((minX + maxX) * 0.5f / TILE));
        const auto row = static_cast<int64_t>(std::floor((minZ + maxZ) * 0.5f / TILE));
        // Column in the upper 32 bits and row in the lower ones make a single sortable number. The
        // mask keeps a negative row from disturbing the column: row -1 becomes 0xFFFFFFFF. The
        // huge triangles take the smallest value and so come first.
        keys[t] = {isHuge ? INT64_MIN : (column << 32) + (row & 0xFFFFFFFF), static_cast<uint32_t>(t)};
    }
    // Stable, so triangles within a tile keep the order they were built in.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<WorldVertex> sorted;
    sorted.reserve(vertices.size());
    chunks.clear();
    for (size_t i = 0; i < keys.size(); ++i) {
        // After sorting, equal keys are neighbours, so a change of key starts a new chunk and each
        // tile gets exactly one.
        if (i == 0 || keys[i].first != keys[i - 1].first) {
            Chunk chunk;
            chunk.First = static_cast<int>(sorted.size());
            // Inside-out bounds, so the first vertex sets them all.
            chunk.Min = V(1e30f, 1e30f, 1e30f);
            chunk.Max = V(-1e30f, -1e30f, -1e30f);
            chunks.push_back(chunk);
        }
        Chunk& chunk = chunks.back();
        for (int k = 0; k < 3; ++k) {
            const WorldVertex& v = vertices[keys[i].second * 3 + static_cast<size_t>(k)];
            sorted.push_back(v);
            // Bounds follow the vertices, not the tile's edges, so a triangle hanging over into
            // the next tile isn't cut off by the visibility test.
            chunk.Min = V(std::min(chunk.Min.x, v.Position[0]), std::min(chunk.Min.y, v.Position[1]),
                          std::min(chunk.Min.z, v.Position[2]));
            chunk.Max = V(std::max(chunk.Max.x, v.Position[0]), std::max(chunk.Max.y, v.Position[1]),
                          std::max(chunk.Max.z, v.Position[2]));
        }
        chunk.Count += 3;
    }
    vertices.swap(sorted);
}

// Draws the visible chunks with whatever program and uniforms the caller has set. The array is
// bound once, as all chunks share one buffer.
void WorldView::DrawChunks(const Buffer& buffer, const std::vector<Chunk>& chunks, const ViewVolume& volume) {
    glBindVertexArray(buffer.VertexArray);
    for (const Chunk& chunk : chunks) {
        if (volume.Sees(chunk.Min, chunk.Max)) {
            glDrawArrays(GL_TRIANGLES, chunk.First, chunk.Count);
        }
    }
}

// Fills the shadow map with depth as seen from the sun. `lightMatrix` must be the one the lit pass
// uses. The viewport is left at the map's size, so the caller has to set its own again.
void WorldView::DrawShadows(const StaticTrack& track, const float* lightMatrix, const V& focus,
                            float radius) {
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFramebuffer);
    glViewport(0, 0, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE);
    // Clearing obeys the scissor box and the depth mask; Draw turns the first off and the second
    // on before calling.
    glClear(GL_DEPTH_BUFFER_BIT);
    // Pushes the stored depth slightly away from the sun, more on slanted faces, so lit surfaces
    // don't speckle themselves with shadow.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(_shadow.Id());
    glUniformMatrix4fv(_shadow.Uniform("lightMatrix"), 1, GL_FALSE, lightMatrix);
    // Only what stands up casts shadows (the flat ground would only fill the map), and only near the seen
    // ground.
    glBindVertexArray(track.Standing.VertexArray);
    for (const Chunk& chunk : track.StandingChunks) {
        // The gap between the focus and the chunk's nearest side, 0 when the focus lies within its
        // span. For a chunk from 40 to 80 and a focus at 30 it is max(10, 0, -50) = 10.
        const float dx = std::max({chunk.Min.x - focus.x, 0.0f, focus.x - chunk.Max.x});
        const float dz = std::max({chunk.Min.z - focus.z, 0.0f, focus.z - chunk.Max.z});
        if (dx * dx + dz * dz <= radius * radius) {
            glDrawArrays(GL_TRIANGLES, chunk.First, chunk.Count);
        }
    }
    // Moving things were already limited to the view plus some room, so they aren't tested again.
    if (_moving.Count > 0) {
        glBindVertexArray(_moving.VertexArray);
        glDrawArrays(GL_TRIANGLES, 0, _moving.Count);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void WorldView::Draw(engine::Scene& scene, const engine::Camera& camera, int x0, int y0, int widthPixels,
                     int heightPixels, float dt) {
    // An empty area is turned away before any GL work, which also keeps the aspect ratio below
    // from dividing by 0.
    if (widthPixels <= 0 || heightPixels <= 0 || !EnsureGl()) {
        return;
    }
    // Drives the ghost shimmer. The clock and the particles move on by `dt` in each call, so a
    // second Draw for the same frame would advance them twice unless it passes 0.
    _time += dt;
    const engine::Transform& transform = camera.GetGameObject().GetTransform();
    const V position = transform.Position();
    const engine::Quaternion rotation = transform.Rotation();
    // The camera looks along its own z axis, with x to the right and y up.
    const V right = rotation * V(1, 0, 0);
    const V up = rotation * V(0, 1, 0);
    const V forward = rotation * V(0, 0, 1);

    // The shown tracks (built on first sight); the first sets the light, sky and fog.
    _outlines.clear();
    for (const auto& root : scene.Roots()) {
        root->GetComponentsInChildren(_outlines);
    }
    // At most four tracks are drawn at once; further active ones are left out.
    const StaticTrack* shown[4] = {};
    int shownCount = 0;
    for (const zrv::TrackOutline* outline : _outlines) {
        if (outline->IsActiveAndEnabled() && shownCount < 4) {
            shown[shownCount++] = &TrackFor(*outline);
        }
    }
    const TrackTheme* theme = shownCount > 0 ? shown[0]->Theme : nullptr;
    // With no track showing, fixed values for a clear day stand in for the theme.
    const V sun = theme != nullptr ? theme->SunDirection : V(0.3f, 0.85f, -0.4f).Normalized();
    const V sunColor = theme != nullptr ? theme->SunColor : V(1, 1, 1);
    const V zenith = theme != nullptr ? theme->SkyZenith : DEFAULT_ZENITH;
    const V horizon = theme != nullptr ? theme->SkyHorizon : DEFAULT_HORIZON;
    const float ambient = theme != nullptr ? theme->Ambient : 0.45f;
    const float fogDensity = theme != nullptr ? theme->FogDensity : 0.0035f;

    const ViewVolume volume(position, right, up, forward, camera.FieldOfView(),
                            static_cast<float>(widthPixels) / static_cast<float>(heightPixels),
                            camera.FarClipPlane());
    // Lent to AddRenderer for the length of this call only. It points at a local variable, so it
    // must be cleared before Draw returns.
    _volume = &volume;
    CollectMoving(scene);
    _volume = nullptr;
    // Gets the same axes as the projection below, so the quads face this camera.
    _effects.Update(scene, dt, right, up);

    glBindBuffer(GL_ARRAY_BUFFER, _moving.Vertices);
    // Orphan and refill: the geometry moves every frame.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(WorldVertex)),
                 _vertices.data(), GL_STREAM_DRAW);
    _moving.Count = static_cast<int>(_vertices.size());

    float lightMatrix[16] = {};
    // Shadows need both a track, whose circle limits the map, and a working framebuffer. Only the
    // first track and the moving things cast them.
    const bool hasShadow = shownCount > 0 && _shadowFramebuffer != 0;
    // Other drawing may have left any state behind, so all that matters here is set afresh.
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // Faces may be wound either way, so both sides are drawn and the lit shader turns the normal
    // towards the camera.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    if (hasShadow) {
        // Starts as the track's radius and may be narrowed by ShadowFocus; the matrix and the
        // choice of chunks must both use the result.
        float radius = shown[0]->Radius;
        const V centre = ShadowFocus(position, right, up, forward, camera.FieldOfView(),
                                     static_cast<float>(widthPixels) / static_cast<float>(heightPixels),
                                     shown[0]->Centre, radius);
        LightMatrix(sun, centre, radius, lightMatrix);
        DrawShadows(*shown[0], lightMatrix, centre, radius);
    }
    // The shadow pass changed the viewport. The scissor box keeps drawing inside this view's
    // rectangle. Depth isn't cleared here, so the caller must have done it.
    glViewport(x0, y0, widthPixels, heightPixels);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, widthPixels, heightPixels);

    const float tanHalf = std::tan(camera.FieldOfView() * 0.5f * engine::Quaternion::DEG_TO_RAD);
    const float aspect = static_cast<float>(widthPixels) / static_cast<float>(heightPixels);
    const engine::Quaternion inverse = rotation.Inverse();
    // The images of the three axes under the inverse rotation are the columns of its matrix, in
    // the order OpenGL expects. It takes world directions into the camera's frame.
    const V ix = inverse * V(1, 0, 0);
    const V iy = inverse * V(0, 1, 0);
    const V iz = inverse * V(0, 0, 1);
    const float inverseRotation[9] = {ix.x, ix.y, ix.z, iy.x, iy.y, iy.z, iz.x, iz.y, iz.z};

    glUseProgram(_lit.Id());
    SetVector(_lit.Uniform("cameraPosition"), position);
    glUniformMatrix3fv(_lit.Uniform("inverseRotation"), 1, GL_FALSE, inverseRotation);
    glUniform4f(_lit.Uniform("projection"), 1.0f / (tanHalf * aspect), 1.0f / tanHalf, camera.NearClipPlane(),
                camera.FarClipPlane());
    glUniformMatrix4fv(_lit.Uniform("lightMatrix"), 1, GL_FALSE, lightMatrix);
    SetVector(_lit.Uniform("sunDirection"), sun);
    // Sun and ambient share the light: at an ambient of 0.45 the sun gets 0.55 * 1.15, about 0.63,
    // so full sun comes out a little over 1.
    SetVector(_lit.Uniform("sunColor"), sunColor * ((1.0f - ambient) * 1.15f));
    // The sky and ground light are greys tinted by the sky's own colours, so shaded sides suit the
    // theme.
    SetVector(_lit.Uniform("skyAmbient"), (zenith * 0.45f + V(0.55f, 0.55f, 0.55f)) * ambient);
    SetVector(_lit.Uniform("groundAmbient"), (horizon * 0.3f + V(0.35f, 0.33f, 0.3f)) * ambient);
    SetVector(_lit.Uniform("fogColor"), horizon);
    glUniform1f(_lit.Uniform("fogDensity"), fogDensity);
    // Tells the shader to ignore the matrix, which is all zeros when no shadow map was drawn.
    glUniform1f(_lit.Uniform("hasShadow"), hasShadow ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _shadowTexture);
    // The number is the texture unit, so it must agree with the glActiveTexture above.
    glUniform1i(_lit.Uniform("shadowMap"), 0);
    // Near things first, so the depth test spares the ground the pixels they cover.
    if (_moving.Count > 0) {
        glBindVertexArray(_moving.VertexArray);
        glDrawArrays(GL_TRIANGLES, 0, _moving.Count);
    }
    for (int i = 0; i < shownCount; ++i) {
        DrawChunks(shown[i]->Standing, shown[i]->StandingChunks, volume);
        DrawChunks(shown[i]->Flat, shown[i]->FlatChunks, volume);
    }
    glBindTexture(GL_TEXTURE_2D, 0);

    // The sky last, behind everything: only the pixels nothing covers are shaded.
    glDepthMask(GL_FALSE);
    // The sky lies just short of the far end of the depth range, so anything nearer hides it. It
    // writes no depth itself.
    glDepthFunc(GL_LEQUAL);
    glUseProgram(_sky.Id());
    // The columns are the camera's axes in the world, the opposite turn to the inverse rotation
    // used above.
    const float cameraRotation[9] = {right.x, right.y,   right.z,   up.x,     up.y,
                                     up.z,    forward.x, forward.y, forward.z};
    glUniformMatrix3fv(_sky.Uniform("cameraRotation"), 1, GL_FALSE, cameraRotation);
    glUniform2f(_sky.Uniform("tanHalf"), tanHalf * aspect, tanHalf);
    SetVector(_sky.Uniform("zenith"), zenith);
    SetVector(_sky.Uniform("horizon"), horizon);
    SetVector(_sky.Uniform("sunDirection"), sun);
    SetVector(_sky.Uniform("sunColor"), sunColor);
    // The shader makes its three corners from the vertex number, but a vertex array, even an empty
    // one, must still be bound to draw.
    glBindVertexArray(_skyArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Back to the normal depth settings, which the passes and clears that follow depend on.
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);

    // Effects over the scene, in front of what they are in front of, never hiding each other.
    const std::vector<ParticleVertex>& particles = _effects.Vertices();
    if (!particles.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, _particleBuffer.Vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particles.size() * sizeof(ParticleVertex)),
                     particles.data(), GL_STREAM_DRAW);
        glEnable(GL_BLEND);
        // Colours arrive already multiplied by their cover. With alpha 0 the background stays
        // whole and the colour is added as light; with alpha 1 it is replaced.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Particles are tested against the scene's depth but leave none of their own, so they need
        // no depth sorting to avoid cutting holes in each other.
        glDepthMask(GL_FALSE);
        glUseProgram(_particles.Id());
        SetVector(_particles.Uniform("cameraPosition"), position);
        glUniformMatrix3fv(_particles.Uniform("inverseRotation"), 1, GL_FALSE, inverseRotation);
        glUniform4f(_particles.Uniform("projection"), 1.0f / (tanHalf * aspect), 1.0f / tanHalf,
                    camera.NearClipPlane(), camera.FarClipPlane());
        glUniform1f(_particles.Uniform("fogDensity"), fogDensity);
        SetVector(_particles.Uniform("fogColor"), horizon);
        glBindVertexArray(_particleBuffer.VertexArray);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particles.size()));
        // Must be on again before the next depth clear, which would otherwise do nothing.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // Leaves no array or program bound for whatever draws next. The scissor test stays on, with
    // this view's rectangle.
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace app
