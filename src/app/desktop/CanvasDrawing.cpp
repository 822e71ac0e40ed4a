#include "app/desktop/CanvasDrawing.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace app {

bool CanvasDrawing::IsInTurnOf(const engine::GameObject& object, const engine::Canvas& canvas) {
    return object.IsActiveInHierarchy() &&
           (&object == &canvas.GetGameObject() || object.GetComponent<engine::Canvas>() == nullptr);
}

ImU32 CanvasDrawing::ToImColor(const engine::Color& color, float alpha) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(color.r, color.g, color.b, color.a * alpha));
}

ImVec2 CanvasDrawing::LineOrigin(const engine::Text& text, ImFont& font, float fontPixels, float minX,
                                 float maxX, float y0, float y1) {
    const ImVec2 extent = font.CalcTextSizeA(fontPixels, 1e9f, 0.0f, text.PlainText().c_str());
    float x = minX;
    if (text.Alignment() == engine::TextAlignment::Center) {
        x = (minX + maxX - extent.x) * 0.5f;
    } else if (text.Alignment() == engine::TextAlignment::Right) {
        x = maxX - extent.x;
    }
    return {x, (y0 + y1 - extent.y) * 0.5f};
}

void CanvasDrawing::DrawRuns(ImDrawList& drawList, const engine::Text& text, ImFont& font, float fontPixels,
                             ImVec2 origin, float alpha) {
    float x = origin.x;
    for (const engine::TextRun& run : text.Runs()) {
        drawList.AddText(&font, fontPixels, ImVec2(x, origin.y), ToImColor(run.Color, alpha),
                         run.Text.c_str());
        x += font.CalcTextSizeA(fontPixels, 1e9f, 0.0f, run.Text.c_str()).x;
    }
}

}  // namespace app
