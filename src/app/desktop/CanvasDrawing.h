#pragma once

#include <imgui.h>

#include "engine/EngineFwd.h"
#include "engine/math/Color.h"

namespace app {

// What the two canvas views share in drawing: the widgets of a canvas's turn, colours and one-line
// rich-text labels.
namespace CanvasDrawing {

// Whether `object` is drawn in the turn of `canvas`: it is active, and not the root of a nested canvas
// (which is drawn in its own turn).
bool IsInTurnOf(const engine::GameObject& object, const engine::Canvas& canvas);

// `color` with its alpha scaled by the widget's `alpha`.
ImU32 ToImColor(const engine::Color& color, float alpha);

// The top-left corner of `text` drawn in one line of `fontPixels` between minX and maxX as its alignment
// asks, centred between y0 and y1 (window pixels, origin top-left).
ImVec2 LineOrigin(const engine::Text& text, ImFont& font, float fontPixels, float minX, float maxX, float y0,
                  float y1);

// Draws the colour runs of `text` one after another from `origin`.
void DrawRuns(ImDrawList& drawList, const engine::Text& text, ImFont& font, float fontPixels, ImVec2 origin,
              float alpha);

}  // namespace CanvasDrawing

}  // namespace app
