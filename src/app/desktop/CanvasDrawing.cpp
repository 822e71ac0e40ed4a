/*
 * Helpers that decide which canvas draws a widget and pack engine colours for ImGui.
 */
#include "app/desktop/CanvasDrawing.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace app {

// The canvas's own object passes although it carries a Canvas; only other canvas roots are
// refused.
bool CanvasDrawing::IsInTurnOf(const engine::GameObject& object, const engine::Canvas& canvas) {
    return object.IsActiveInHierarchy() &&
           (&object == &canvas.GetGameObject() || object.GetComponent<engine::Canvas>() == nullptr);
}

ImU32 CanvasDrawing::ToImColor(const engine::Color& color, float alpha) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(color.r, color.g, color.b, color.a * alpha));
}

}  // namespace app
