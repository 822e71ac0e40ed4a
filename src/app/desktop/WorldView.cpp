#include "app/desktop/WorldView.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace app {
namespace {

const engine::Vector3 LIGHT = engine::Vector3(0.3f, 0.85f, -0.4f).Normalized();

engine::Vector3 ColorOf(const engine::GameObject& object) {
    if (object.CompareTag("Vehicle")) {
        return {0.95f, 0.55f, 0.1f};
    }
    if (object.Layer() == engine::Layers::TERRAIN) {
        return {0.32f, 0.36f, 0.4f};
    }
    return {0.85f, 0.85f, 0.8f};
}

}  // namespace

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

void WorldView::Draw(engine::Scene& scene, engine::Camera& camera, ImDrawList& drawList, int heightPixels) {
    _triangles.clear();
    _meshes.clear();
    _boxes.clear();
    for (const auto& root : scene.Roots()) {
        root->GetComponentsInChildren(_meshes);
        root->GetComponentsInChildren(_boxes);
    }
    const float height = static_cast<float>(heightPixels);
    for (const engine::MeshCollider* mesh : _meshes) {
        if (mesh->IsEnabled()) {
            AddMesh(camera, *mesh, height);
        }
    }
    for (const engine::BoxCollider* box : _boxes) {
        if (box->IsEnabled()) {
            AddBox(camera, *box, height);
        }
    }
    // Painter's order: farthest first.
    std::sort(_triangles.begin(), _triangles.end(),
              [](const Triangle& a, const Triangle& b) { return a.Depth > b.Depth; });
    for (const Triangle& t : _triangles) {
        drawList.AddTriangleFilled(ImVec2(t.X[0], t.Y[0]), ImVec2(t.X[1], t.Y[1]), ImVec2(t.X[2], t.Y[2]),
                                   t.Color);
    }
}

void WorldView::AddTriangle(const engine::Camera& camera, const engine::Vector3& a, const engine::Vector3& b,
                            const engine::Vector3& c, const engine::Vector3& baseColor, float heightPixels) {
    const engine::Vector3 corners[3] = {a, b, c};
    Triangle t{};
    float depth = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const engine::Vector3 screen = camera.WorldToScreenPoint(corners[i]);
        if (screen.z <= camera.NearClipPlane() || screen.z >= camera.FarClipPlane()) {
            return;
        }
        t.X[i] = screen.x;
        t.Y[i] = heightPixels - screen.y;
        depth += screen.z;
    }
    t.Depth = depth / 3.0f;
    const engine::Vector3 normal = engine::Vector3::Cross(b - a, c - a).Normalized();
    const float light = 0.45f + 0.55f * std::fabs(engine::Vector3::Dot(normal, LIGHT));
    // Distant faces fade towards the sky colour a little, which reads as depth.
    const float haze = std::min(t.Depth / 400.0f, 0.6f);
    const engine::Vector3 sky(0.55f, 0.7f, 0.85f);
    const engine::Vector3 lit = baseColor * light * (1.0f - haze) + sky * haze;
    t.Color = ImGui::ColorConvertFloat4ToU32(ImVec4(lit.x, lit.y, lit.z, 1.0f));
    _triangles.push_back(t);
}

void WorldView::AddMesh(const engine::Camera& camera, const engine::MeshCollider& mesh, float heightPixels) {
    const engine::GameObject& object = mesh.GetGameObject();
    const engine::Transform& transform = object.GetTransform();
    const engine::Vector3 color = ColorOf(object);
    const std::vector<engine::Vector3>& vertices = mesh.Vertices();
    const std::vector<int>& indices = mesh.Triangles();
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        AddTriangle(camera, transform.TransformPoint(vertices[static_cast<size_t>(indices[i])]),
                    transform.TransformPoint(vertices[static_cast<size_t>(indices[i + 1])]),
                    transform.TransformPoint(vertices[static_cast<size_t>(indices[i + 2])]), color,
                    heightPixels);
    }
}

void WorldView::AddBox(const engine::Camera& camera, const engine::BoxCollider& box, float heightPixels) {
    const engine::GameObject& object = box.GetGameObject();
    const engine::Transform& transform = object.GetTransform();
    const engine::Vector3 color = ColorOf(object);
    const engine::Vector3 half = box.Size() * 0.5f;
    engine::Vector3 corner[8];
    for (int i = 0; i < 8; ++i) {
        const engine::Vector3 local(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                    i & 4 ? half.z : -half.z);
        corner[i] = transform.TransformPoint(box.Center() + local);
    }
    static const int FACES[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                    {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : FACES) {
        AddTriangle(camera, corner[f[0]], corner[f[1]], corner[f[2]], color, heightPixels);
        AddTriangle(camera, corner[f[0]], corner[f[2]], corner[f[3]], color, heightPixels);
    }
}

}  // namespace app
