#pragma once

#include <utility>
#include <vector>

#include <imgui.h>

#include "engine/EngineFwd.h"

#include "app/desktop/GameViewport.h"
#include "engine/math/Vector3.h"

namespace app {

class TextPainter;

// Draws the world-space canvases of a scene as a camera sees them, farthest first, over the world and
// under the screen canvases: images as projected quads, labels at their projected size with a dark outline,
// all with their canvas groups' opacity. A world-space canvas is centred on its object; one canvas unit is
// one unit of that object's scale. Buffers are kept between frames.
class WorldCanvasView {
  public:
    explicit WorldCanvasView(TextPainter& text) : _text(text) {}

    // `viewport` is where the camera's picture lies in the window.
    void Draw(engine::Scene& scene, const engine::Camera& camera, ImDrawList& drawList,
              const GameViewport& viewport);

  private:
    void DrawWidget(engine::GameObject& object, const engine::Canvas& canvas, const engine::Camera& camera,
                    ImDrawList& drawList);
    bool Project(const engine::Canvas& canvas, const engine::Camera& camera, float x, float y,
                 ImVec2& out) const;

    TextPainter& _text;
    GameViewport _viewport;
    std::vector<engine::Canvas*> _canvases;
    std::vector<std::pair<float, engine::Canvas*>> _ordered;  // depth, canvas
};

}  // namespace app
