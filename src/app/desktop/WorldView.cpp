#include "app/desktop/WorldView.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

#include "engine/log/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace app {
namespace {

const engine::Vector3 LIGHT = engine::Vector3(0.3f, 0.85f, -0.4f).Normalized();
constexpr float SKY[3] = {0.55f, 0.7f, 0.85f};

// World position to the camera's frame (rotation inverse applied on the CPU side as a matrix), then the
// same perspective as Camera::WorldToScreenPoint, with a depth for the depth test.
constexpr const char* VERTEX_SHADER = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 color;
uniform vec3 cameraPosition;
uniform mat3 inverseRotation;
uniform vec4 projection; // 1/(tanHalf*aspect), 1/tanHalf, near, far
uniform vec3 hazeColor;
out vec3 shade;
void main() {
    vec3 local = inverseRotation * (position - cameraPosition);
    float n = projection.z;
    float f = projection.w;
    gl_Position = vec4(local.x * projection.x, local.y * projection.y,
                       local.z * (f + n) / (f - n) - 2.0 * f * n / (f - n), local.z);
    float haze = min(local.z / 400.0, 0.6);
    shade = mix(color, hazeColor, max(haze, 0.0));
}
)";

constexpr const char* FRAGMENT_SHADER = R"(#version 330 core
in vec3 shade;
out vec4 fragment;
void main() { fragment = vec4(shade, 1.0); }
)";

engine::Vector3 ColorOf(const engine::GameObject& object) {
    if (object.CompareTag("Vehicle")) {
        return {0.95f, 0.55f, 0.1f};
    }
    if (object.Layer() == engine::Layers::TERRAIN) {
        return {0.32f, 0.36f, 0.4f};
    }
    return {0.85f, 0.85f, 0.8f};
}

unsigned CompileShader(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint isCompiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &isCompiled);
    if (isCompiled != GL_TRUE) {
        char message[512] = {};
        glGetShaderInfoLog(shader, sizeof(message), nullptr, message);
        engine::Log::Error("World shader does not compile: {}", message);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Body paints by the colour word in the mesh name ("car_red"); an unknown name keeps the vehicle orange.
engine::Vector3 PaintOf(const std::string& mesh) {
    struct Paint {
        const char* Word;
        engine::Vector3 Color;
    };
    static const Paint PAINTS[] = {
        {"orange", {0.95f, 0.55f, 0.1f}}, {"lime", {0.55f, 0.85f, 0.2f}},   {"sand", {0.85f, 0.75f, 0.5f}},
        {"red", {0.85f, 0.15f, 0.12f}},   {"blue", {0.15f, 0.35f, 0.85f}},  {"white", {0.95f, 0.95f, 0.95f}},
        {"black", {0.12f, 0.12f, 0.14f}}, {"yellow", {0.95f, 0.85f, 0.1f}}, {"silver", {0.72f, 0.74f, 0.78f}},
        {"teal", {0.1f, 0.65f, 0.65f}},   {"green", {0.15f, 0.55f, 0.25f}}, {"grey", {0.5f, 0.5f, 0.52f}},
        {"navy", {0.1f, 0.15f, 0.4f}},
    };
    for (const Paint& paint : PAINTS) {
        if (mesh.find(paint.Word) != std::string::npos) {
            return paint.Color;
        }
    }
    return {0.95f, 0.55f, 0.1f};
}

engine::Vector3 MaterialTint(const std::string& material, const engine::Vector3& paint) {
    if (material.find("ghost") != std::string::npos) {
        return paint * 0.35f + engine::Vector3(0.55f, 0.75f, 1.0f) * 0.65f;
    }
    if (material.find("burnt") != std::string::npos) {
        return {0.1f, 0.09f, 0.08f};
    }
    return paint;
}

}  // namespace

WorldView::~WorldView() {
    if (_vertexBuffer != 0) {
        glDeleteBuffers(1, &_vertexBuffer);
    }
    if (_vertexArray != 0) {
        glDeleteVertexArrays(1, &_vertexArray);
    }
    if (_program != 0) {
        glDeleteProgram(_program);
    }
}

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

bool WorldView::EnsureProgram() {
    if (_program != 0 || _isProgramFailed) {
        return _program != 0;
    }
    const unsigned vertex = CompileShader(GL_VERTEX_SHADER, VERTEX_SHADER);
    const unsigned fragment = CompileShader(GL_FRAGMENT_SHADER, FRAGMENT_SHADER);
    if (vertex == 0 || fragment == 0) {
        _isProgramFailed = true;
        return false;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vertex);
    glAttachShader(_program, fragment);
    glLinkProgram(_program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint isLinked = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &isLinked);
    if (isLinked != GL_TRUE) {
        engine::Log::Error("World shader does not link");
        glDeleteProgram(_program);
        _program = 0;
        _isProgramFailed = true;
        return false;
    }
    _cameraUniform = glGetUniformLocation(_program, "cameraPosition");
    _rotationUniform = glGetUniformLocation(_program, "inverseRotation");
    _projectionUniform = glGetUniformLocation(_program, "projection");
    _hazeUniform = glGetUniformLocation(_program, "hazeColor");

    glGenVertexArrays(1, &_vertexArray);
    glGenBuffers(1, &_vertexBuffer);
    glBindVertexArray(_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, Color)));
    glBindVertexArray(0);
    return true;
}

void WorldView::Draw(engine::Scene& scene, const engine::Camera& camera, int x0, int y0, int widthPixels,
                     int heightPixels, float /*dt*/) {
    if (widthPixels <= 0 || heightPixels <= 0 || !EnsureProgram()) {
        return;
    }
    _vertices.clear();
    _meshes.clear();
    _boxes.clear();
    _renderers.clear();
    for (const auto& root : scene.Roots()) {
        root->GetComponentsInChildren(_meshes);
        root->GetComponentsInChildren(_boxes);
        root->GetComponentsInChildren(_renderers);
    }
    for (const engine::MeshCollider* mesh : _meshes) {
        if (mesh->IsEnabled()) {
            AddMesh(*mesh);
        }
    }
    for (const engine::BoxCollider* box : _boxes) {
        if (box->IsEnabled()) {
            AddBox(*box);
        }
    }
    for (const engine::MeshRenderer* renderer : _renderers) {
        if (renderer->IsEnabled() && renderer->GetGameObject().IsActiveInHierarchy() &&
            renderer->GetGameObject().GetComponent<engine::BoxCollider>() == nullptr) {
            AddRenderer(*renderer);
        }
    }
    if (_vertices.empty()) {
        return;
    }

    const engine::Transform& transform = camera.GetGameObject().GetTransform();
    const engine::Vector3 position = transform.Position();
    const engine::Quaternion inverse = transform.Rotation().Inverse();
    // Columns of the inverse rotation: where the world axes land in the camera's frame.
    const engine::Vector3 x = inverse * engine::Vector3(1.0f, 0.0f, 0.0f);
    const engine::Vector3 y = inverse * engine::Vector3(0.0f, 1.0f, 0.0f);
    const engine::Vector3 z = inverse * engine::Vector3(0.0f, 0.0f, 1.0f);
    const float rotation[9] = {x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z};
    const float tanHalf = std::tan(camera.FieldOfView() * 0.5f * engine::Quaternion::DEG_TO_RAD);
    const float aspect = static_cast<float>(widthPixels) / static_cast<float>(heightPixels);

    glViewport(x0, y0, widthPixels, heightPixels);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(_program);
    glUniform3f(_cameraUniform, position.x, position.y, position.z);
    glUniformMatrix3fv(_rotationUniform, 1, GL_FALSE, rotation);
    glUniform4f(_projectionUniform, 1.0f / (tanHalf * aspect), 1.0f / tanHalf, camera.NearClipPlane(),
                camera.FarClipPlane());
    glUniform3f(_hazeUniform, SKY[0], SKY[1], SKY[2]);
    glBindVertexArray(_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    // Orphan and refill: the geometry moves every frame.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)),
                 _vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_vertices.size()));
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
}

void WorldView::AddTriangle(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c,
                            const engine::Vector3& baseColor) {
    const engine::Vector3 normal = engine::Vector3::Cross(b - a, c - a).Normalized();
    const float light = 0.45f + 0.55f * std::fabs(engine::Vector3::Dot(normal, LIGHT));
    const engine::Vector3 lit = baseColor * light;
    for (const engine::Vector3* corner : {&a, &b, &c}) {
        _vertices.push_back(Vertex{{corner->x, corner->y, corner->z}, {lit.x, lit.y, lit.z}});
    }
}

void WorldView::AddMesh(const engine::MeshCollider& mesh) {
    const engine::GameObject& object = mesh.GetGameObject();
    const engine::Transform& transform = object.GetTransform();
    const engine::Vector3 color = ColorOf(object);
    const std::vector<engine::Vector3>& vertices = mesh.Vertices();
    const std::vector<int>& indices = mesh.Triangles();
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        AddTriangle(transform.TransformPoint(vertices[static_cast<size_t>(indices[i])]),
                    transform.TransformPoint(vertices[static_cast<size_t>(indices[i + 1])]),
                    transform.TransformPoint(vertices[static_cast<size_t>(indices[i + 2])]), color);
    }
}

void WorldView::AddBox(const engine::BoxCollider& box) {
    const engine::GameObject& object = box.GetGameObject();
    if (box.IsTrigger()) {
        // A finish line: a white stripe on the road rather than the trigger's volume.
        const engine::Vector3 size(box.Size().x, 0.04f, box.Size().z);
        AddCuboid(object.GetTransform(), engine::Vector3(box.Center().x, 0.02f, box.Center().z), size,
                  {0.97f, 0.97f, 0.97f});
        return;
    }
    engine::Vector3 color = ColorOf(object);
    // A drawn body (a vehicle's) shows its paint and material on its collider's box.
    if (const engine::MeshRenderer* renderer = object.GetComponent<engine::MeshRenderer>()) {
        const engine::MeshFilter* filter = object.GetComponent<engine::MeshFilter>();
        color = MaterialTint(renderer->Material(), filter != nullptr ? PaintOf(filter->Mesh()) : color);
    }
    AddCuboid(object.GetTransform(), box.Center(), box.Size(), color);
}

void WorldView::AddRenderer(const engine::MeshRenderer& renderer) {
    const engine::GameObject& object = renderer.GetGameObject();
    const engine::MeshFilter* filter = object.GetComponent<engine::MeshFilter>();
    const std::string& mesh = filter != nullptr ? filter->Mesh() : renderer.Material();
    if (mesh.find("tyre") != std::string::npos) {
        const engine::WheelCollider* wheel = object.GetComponentInParent<engine::WheelCollider>();
        const float diameter = wheel != nullptr ? wheel->Radius() * 2.0f : 0.7f;
        AddCuboid(object.GetTransform(), engine::Vector3::Zero(), engine::Vector3(0.3f, diameter, diameter),
                  MaterialTint(renderer.Material(), {0.08f, 0.08f, 0.09f}));
        return;
    }
    AddCuboid(object.GetTransform(), renderer.BoundsCenter(), renderer.BoundsSize(),
              MaterialTint(renderer.Material(), PaintOf(mesh)));
}

void WorldView::AddCuboid(const engine::Transform& transform, const engine::Vector3& center,
                          const engine::Vector3& size, const engine::Vector3& color) {
    const engine::Vector3 half = size * 0.5f;
    engine::Vector3 corner[8];
    for (int i = 0; i < 8; ++i) {
        const engine::Vector3 local(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                    i & 4 ? half.z : -half.z);
        corner[i] = transform.TransformPoint(center + local);
    }
    static const int FACES[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                    {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : FACES) {
        AddTriangle(corner[f[0]], corner[f[1]], corner[f[2]], color);
        AddTriangle(corner[f[0]], corner[f[2]], corner[f[3]], color);
    }
}

}  // namespace app
