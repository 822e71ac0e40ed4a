#pragma once

#include <vector>

#include "engine/EngineFwd.h"

struct ImDrawList;

namespace app {

// Draws the screen-space canvases of a scene (images with their fill, rich-text labels) into an ImGui
// draw list, lowest sort order first, and routes a click to the topmost pressable button under it.
class UiView {
  public:
    // `clickPixels` is the click of this frame in window pixels (origin top-left), or null. Returns true
    // when the click hit a widget that takes pointer input (so the world must not see it).
    bool Draw(engine::Scene& scene, ImDrawList& drawList, int widthPixels, int heightPixels,
              const engine::Vector2* clickPixels);
    // The click of the last Draw pressed a button.
    [[nodiscard]] bool HasPressedButton() const { return _hasPressedButton; }

  private:
    void DrawWidget(engine::GameObject& object, const engine::Canvas& canvas, ImDrawList& drawList,
                    float heightPixels, const engine::Vector2* clickPixels);

    std::vector<engine::Canvas*> _canvases;
    engine::Button* _hitButton = nullptr;
    bool _isClickOnWidget = false;
    bool _hasPressedButton = false;
};

}  // namespace app
