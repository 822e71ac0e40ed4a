#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {

// Where a widget sits inside its parent widget's rect (or its canvas's root rect), in canvas units.
// The anchors are fractions of the parent rect (0,0 lower-left, 1,1 upper-right); SizeDelta is added to
// the span between the anchors (so with both anchors at one point it is the widget's size); the pivot is
// the fraction of the widget's own rect placed at the anchor reference point plus AnchoredPosition.
class RectTransform final : public Component {
  public:
    Vector2 AnchorMin = Vector2::Half();
    Vector2 AnchorMax = Vector2::Half();
    Vector2 Pivot = Vector2::Half();
    Vector2 AnchoredPosition = Vector2::Zero();
    Vector2 SizeDelta{100.0f, 100.0f};

    // Both anchors at `point`.
    void SetAnchors(const Vector2& point) { AnchorMin = AnchorMax = point; }
    // Fills the parent rect exactly.
    void Stretch();

    // This widget's rect, given its parent's.
    Rect ComputeRect(const Rect& parent) const;
    // This widget's rect in its canvas's units, through the chain of parent widgets up to the canvas
    // (the canvas's root rect; a default 100 x 100 rect when there is no canvas above).
    Rect CanvasRect() const;
};

}  // namespace engine
