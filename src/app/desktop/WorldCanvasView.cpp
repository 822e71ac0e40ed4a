/*
 * Draws UI canvases that stand in the 3D world onto ImGui's flat draw list. Draw gathers the
 * canvases, keeps the active world-space ones in front of the camera and sorts them, then
 * DrawWidget walks each tree and places images and texts through Project. The list has no depth
 * buffer, so the order of drawing alone decides what covers what. Project reads the stored
 * viewport, which Draw must therefore set first.
 */
#include "app/desktop/WorldCanvasView.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "app/desktop/CanvasDrawing.h"
#include "app/desktop/TextPainter.h"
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

}  // namespace

// A point of the canvas (canvas units, origin at its lower-left corner) on the window (origin top-left);
// false when it is not in front of the camera.
bool WorldCanvasView::Project(const engine::Canvas& canvas, const engine::Camera& camera, float x, float y,
                              ImVec2& out) const {
    const engine::Rect root = canvas.RootRect();
    // Moves the origin from the lower-left corner to the centre: on a 200 by 100 canvas the corner
    // (0, 0) becomes (-100, -50).
    const engine::Vector3 local(x - root.Width * 0.5f, y - root.Height * 0.5f, 0.0f);
    const engine::Vector3 world = canvas.GetGameObject().GetTransform().TransformPoint(local);
    const engine::Vector3 screen = camera.WorldToScreenPoint(world);
    // Points beyond the far plane are refused as well as those too near.
    if (screen.z <= camera.NearClipPlane() || screen.z >= camera.FarClipPlane()) {
        return false;
    }
    // The camera measures y upwards and the window downwards. With a viewport at Y 20 and 600
    // high, screen y 0 lands at 620, its bottom edge.
    out = ImVec2(static_cast<float>(_viewport.X) + screen.x,
                 static_cast<float>(_viewport.Y + _viewport.Height) - screen.y);
    return true;
}

void WorldCanvasView::Draw(engine::Scene& scene, const engine::Camera& camera, ImDrawList& drawList,
                           const GameViewport& viewport) {
    _viewport = viewport;
    // Both lists are members, so clearing them lets their memory be used again on the next frame.
    _canvases.clear();
    _ordered.clear();
    for (const auto& root : scene.Roots()) {
        root->GetComponentsInChildren(_canvases);
    }
    for (engine::Canvas* canvas : _canvases) {
        if (canvas->RenderMode() != engine::CanvasRenderMode::WorldSpace || !canvas->IsActiveAndEnabled()) {
            continue;
        }
        // One depth, that of the canvas's own position, stands for the whole canvas in the
        // sorting.
        const float depth = camera.WorldToScreenPoint(canvas->GetGameObject().GetTransform().Position()).z;
        if (depth > camera.NearClipPlane()) {
            _ordered.emplace_back(depth, canvas);
        }
    }
    // Farthest first, so nearer canvases are painted over those behind them.
    std::sort(_ordered.begin(), _ordered.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, canvas] : _ordered) {
        DrawWidget(canvas->GetGameObject(), *canvas, camera, drawList);
    }
}

void WorldCanvasView::DrawWidget(engine::GameObject& object, const engine::Canvas& canvas,
                                 const engine::Camera& camera, ImDrawList& drawList) {
    // Returning here skips the whole branch, children included.
    if (!CanvasDrawing::IsInTurnOf(object, canvas)) {
        return;
    }
    if (const engine::RectTransform* rect = object.GetComponent<engine::RectTransform>()) {
        const engine::Rect units = rect->CanvasRect();
        const engine::CanvasGroup* group = object.GetComponentInParent<engine::CanvasGroup>();
        // Without a group above it the widget is fully opaque.
        const float alpha = group != nullptr ? group->EffectiveAlpha() : 1.0f;
        const float left = units.X;
        const float right = units.X + units.Width;
        const float bottom = units.Y;
        const float top = units.Y + units.Height;
        const float middleX = units.X + units.Width * 0.5f;
        const float middleY = units.Y + units.Height * 0.5f;

        if (const engine::Image* image = object.GetComponent<engine::Image>();
            image != nullptr && image->IsEnabled() && alpha > 0.0f && image->FillAmount() > 0.0f) {
            // The fill grows from the left edge: 200 units at an amount of 0.25 give a strip 50
            // wide.
            const float fillRight = left + units.Width * image->FillAmount();
            ImVec2 corners[4];
            // All four corners must project. If one fails, the image is left out entirely for this
            // frame rather than cut at the plane.
            if (Project(canvas, camera, left, bottom, corners[0]) &&
                Project(canvas, camera, fillRight, bottom, corners[1]) &&
                Project(canvas, camera, fillRight, top, corners[2]) &&
                Project(canvas, camera, left, top, corners[3])) {
                drawList.AddQuadFilled(corners[0], corners[1], corners[2], corners[3],
                                       ToImColor(image->Color(), alpha));
            }
        }
        // The height test protects the division that gives the scale below.
        if (const engine::Text* text = object.GetComponent<engine::Text>();
            text != nullptr && text->IsEnabled() && alpha > 0.0f && units.Height > 0.0f) {
            ImVec2 low;
            ImVec2 high;
            ImVec2 west;
            ImVec2 east;
            if (Project(canvas, camera, middleX, bottom, low) &&
                Project(canvas, camera, middleX, top, high) && Project(canvas, camera, left, middleY, west) &&
                Project(canvas, camera, right, middleY, east)) {
                // Labels stay upright and readable from either side: the size follows the projected
                // height of the rect, the position its projected middle.
                const float rectPixels = std::hypot(high.x - low.x, high.y - low.y);
                // Pixels per canvas unit: a rect 40 units high that covers 20 pixels gives 0.5.
                // The width uses the same scale, so a label 100 units wide takes 50 pixels even
                // when its canvas is seen at a slant.
                const float scale = rectPixels / units.Height;
                const float halfWidth = units.Width * scale * 0.5f;
                const ImVec2 middle((west.x + east.x) * 0.5f, (west.y + east.y) * 0.5f);
                _text.Draw(drawList, *text, ImVec2(middle.x - halfWidth, middle.y - rectPixels * 0.5f),
                           ImVec2(middle.x + halfWidth, middle.y + rectPixels * 0.5f), scale, alpha,
                           TextPainter::Edge::Outline);
            }
        }
    }
    // Children come after their parent and so lie on top of it. They are visited even when the
    // parent drew nothing, for example because it has no RectTransform.
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        DrawWidget(*object.Child(i), canvas, camera, drawList);
    }
}

}  // namespace app
