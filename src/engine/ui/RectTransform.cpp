/*
 * Turns anchors, pivot and offsets into a rectangle. CanvasRect finds the nearest ancestor that
 * supplies a parent rect, recursing upwards, and ComputeRect places the widget inside it; nothing
 * is cached.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::Stretch() {
    AnchorMin = Vector2::Zero();
    AnchorMax = Vector2::One();
    AnchoredPosition = Vector2::Zero();
    SizeDelta = Vector2::Zero();
}

// In a 200 x 100 parent at the origin, with both anchors at 0.5,0.5, pivot 0,0.5, position 10,0
// and size 100 x 40, the reference is 100,50, the pivot point 110,50 and the lower-left corner
// 110,30.
Rect RectTransform::ComputeRect(const Rect& parent) const {
    const Vector2 anchorLow = parent.Min() + Vector2::Scale(parent.Size(), AnchorMin);
    const Vector2 anchorHigh = parent.Min() + Vector2::Scale(parent.Size(), AnchorMax);
    const Vector2 size = anchorHigh - anchorLow + SizeDelta;
    // The pivot point sits at the pivot-weighted anchor reference plus the anchored position.
    const Vector2 reference = anchorLow + Vector2::Scale(anchorHigh - anchorLow, Pivot);
    const Vector2 pivotPoint = reference + AnchoredPosition;
    const Vector2 low = pivotPoint - Vector2::Scale(size, Pivot);
    return {low.x, low.y, size.x, size.y};
}

Rect RectTransform::CanvasRect() const {
    const GameObject* parent = GetGameObject().Parent();
    Rect parentRect{0.0f, 0.0f, 100.0f, 100.0f};
    if (const Canvas* canvas = GetGameObject().GetComponent<Canvas>()) {
        // The canvas object's own rect is its root rect.
        return canvas->RootRect();
    }
    for (const GameObject* o = parent; o != nullptr; o = o->Parent()) {
        // Ancestors with neither component are skipped. If one has both, its canvas still decides,
        // since the recursive call returns the root rect first.
        if (const RectTransform* rect = o->GetComponent<RectTransform>()) {
            parentRect = rect->CanvasRect();
            break;
        }
        if (const Canvas* canvas = o->GetComponent<Canvas>()) {
            parentRect = canvas->RootRect();
            break;
        }
    }
    return ComputeRect(parentRect);
}

}  // namespace engine
