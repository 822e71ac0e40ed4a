#pragma once

#include <imgui.h>

#include "engine/EngineFwd.h"
#include "engine/math/Color.h"

namespace app {

// What the canvas views share in drawing: the widgets of a canvas's turn and colours.
namespace CanvasDrawing {

// Whether `object` is drawn in the turn of `canvas`: it is active, and not the root of a nested canvas
// (which is drawn in its own turn).
bool IsInTurnOf(const engine::GameObject& object, const engine::Canvas& canvas);

// `color` with its alpha scaled by the widget's `alpha`.
ImU32 ToImColor(const engine::Color& color, float alpha);

}  // namespace CanvasDrawing

}  // namespace app
