#pragma once

#include <utility>
#include <vector>

#include "engine/EngineFwd.h"
#include "engine/math/Vector3.h"

struct ImDrawList;

namespace app {

// Draws the world-space canvases of a scene as a camera sees them, farthest first, over the world and
// under the screen canvases: images as projected quads, labels at their projected size, all with their
// canvas groups' opacity. A world-space canvas is centred on its object; one canvas unit is one unit of
// that object's scale. Buffers are kept between frames.
class WorldCanvasView {
  public:
    void Draw(engine::Scene& scene, const engine::Camera& camera, ImDrawList& drawList, int heightPixels);

  private:
    void DrawWidget(engine::GameObject& object, const engine::Canvas& canvas, const engine::Camera& camera,
                    ImDrawList& drawList, float heightPixels);

    std::vector<engine::Canvas*> _canvases;
    std::vector<std::pair<float, engine::Canvas*>> _ordered;  // depth, canvas
};

}  // namespace app
