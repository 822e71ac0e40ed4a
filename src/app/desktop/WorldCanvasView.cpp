#include "app/desktop/WorldCanvasView.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "app/desktop/CanvasDrawing.h"
#include "engine/math/Rect.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace app {
namespace {

using CanvasDrawing::ToImColor;

// A point of the canvas (canvas units, origin at its lower-left corner) on the window (origin top-left);
// false when it is not in front of the camera.
bool Project(const engine::Canvas& canvas, const engine::Camera& camera, float x, float y, float heightPixels,
             ImVec2& out) {
    const engine::Rect root = canvas.RootRect();
    const engine::Vector3 local(x - root.Width * 0.5f, y - root.Height * 0.5f, 0.0f);
    const engine::Vector3 world = canvas.GetGameObject().GetTransform().TransformPoint(local);
    const engine::Vector3 screen = camera.WorldToScreenPoint(world);
    if (screen.z <= camera.NearClipPlane() || screen.z >= camera.FarClipPlane()) {
        return false;
    }
    out = ImVec2(screen.x, heightPixels - screen.y);
    return true;
}

}  // namespace

void WorldCanvasView::Draw(engine::Scene& scene, const engine::Camera& camera, ImDrawList& drawList,
                           int heightPixels) {
    _canvases.clear();
    _ordered.clear();
    for (const auto& root : scene.Roots()) {
        root->GetComponentsInChildren(_canvases);
    }
    for (engine::Canvas* canvas : _canvases) {
        if (canvas->RenderMode() != engine::CanvasRenderMode::WorldSpace || !canvas->IsActiveAndEnabled()) {
            continue;
        }
        const float depth = camera.WorldToScreenPoint(canvas->GetGameObject().GetTransform().Position()).z;
        if (depth > camera.NearClipPlane()) {
            _ordered.emplace_back(depth, canvas);
        }
    }
    std::sort(_ordered.begin(), _ordered.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, canvas] : _ordered) {
        DrawWidget(canvas->GetGameObject(), *canvas, camera, drawList, static_cast<float>(heightPixels));
    }
}

void WorldCanvasView::DrawWidget(engine::GameObject& object, const engine::Canvas& canvas,
                                 const engine::Camera& camera, ImDrawList& drawList, float heightPixels) {
    if (!CanvasDrawing::IsInTurnOf(object, canvas)) {
        return;
    }
    if (const engine::RectTransform* rect = object.GetComponent<engine::RectTransform>()) {
        const engine::Rect units = rect->CanvasRect();
        const engine::CanvasGroup* group = object.GetComponentInParent<engine::CanvasGroup>();
        const float alpha = group != nullptr ? group->EffectiveAlpha() : 1.0f;
        const float left = units.X;
        const float right = units.X + units.Width;
        const float bottom = units.Y;
        const float top = units.Y + units.Height;
        const float middleX = units.X + units.Width * 0.5f;
        const float middleY = units.Y + units.Height * 0.5f;

        if (const engine::Image* image = object.GetComponent<engine::Image>();
            image != nullptr && image->IsEnabled() && alpha > 0.0f && image->FillAmount() > 0.0f) {
            const float fillRight = left + units.Width * image->FillAmount();
            ImVec2 corners[4];
            if (Project(canvas, camera, left, bottom, heightPixels, corners[0]) &&
                Project(canvas, camera, fillRight, bottom, heightPixels, corners[1]) &&
                Project(canvas, camera, fillRight, top, heightPixels, corners[2]) &&
                Project(canvas, camera, left, top, heightPixels, corners[3])) {
                drawList.AddQuadFilled(corners[0], corners[1], corners[2], corners[3],
                                       ToImColor(image->Color(), alpha));
            }
        }
        if (const engine::Text* text = object.GetComponent<engine::Text>();
            text != nullptr && text->IsEnabled() && alpha > 0.0f && units.Height > 0.0f) {
            ImVec2 low;
            ImVec2 high;
            ImVec2 west;
            ImVec2 east;
            if (Project(canvas, camera, middleX, bottom, heightPixels, low) &&
                Project(canvas, camera, middleX, top, heightPixels, high) &&
                Project(canvas, camera, left, middleY, heightPixels, west) &&
                Project(canvas, camera, right, middleY, heightPixels, east)) {
                // Labels stay upright and readable from either side: the size follows the projected
                // height of the rect, the position its projected middle.
                const float rectPixels = std::hypot(high.x - low.x, high.y - low.y);
                const float fontPixels = text->FontSize() * rectPixels / units.Height;
                ImFont* font = ImGui::GetFont();
                const ImVec2 origin =
                    CanvasDrawing::LineOrigin(*text, *font, fontPixels, std::min(west.x, east.x),
                                              std::max(west.x, east.x), west.y, east.y);
                // A soft shadow keeps light text readable over a light sky.
                const float offset = std::max(1.0f, fontPixels * 0.05f);
                drawList.AddText(font, fontPixels, ImVec2(origin.x + offset, origin.y + offset),
                                 ToImColor(engine::Color(0.0f, 0.0f, 0.0f, 0.6f), alpha),
                                 text->PlainText().c_str());
                CanvasDrawing::DrawRuns(drawList, *text, *font, fontPixels, origin, alpha);
            }
        }
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        DrawWidget(*object.Child(i), canvas, camera, drawList, heightPixels);
    }
}

}  // namespace app
