#pragma once

#include <imgui.h>

#include <vector>

#include "app/desktop/GameViewport.h"
#include "engine/EngineFwd.h"

namespace app {

class SpritePainter;
class TextPainter;
class UiEffectsView;

// Draws the screen-space canvases of a scene into an ImGui draw list, lowest sort order first, inside the
// game's viewport: pictures (SpritePainter) with their fill, labels laid out in their rects (TextPainter),
// switches and sliders with their state, and the particle effects of the canvases (UiEffectsView); routes a
// click to the topmost pressable button under it. Keeps, for the last frame, every label's rect and the
// box its text took, and the labels that did not fit.
class UiView {
  public:
    struct LabelBox {
        const engine::Text* Label = nullptr;
        ImVec2 RectMin;
        ImVec2 RectMax;
        ImVec2 TextMin;
        ImVec2 TextMax;
        bool Fits = true;
    };

    UiView(TextPainter& text, SpritePainter& sprites, UiEffectsView* effects);

    // `clickPixels` is the click of this frame in window pixels (origin top-left), or null; `time` animates
    // pictures. Returns true when the click hit a widget that takes pointer input (so the world must not
    // see it).
    bool Draw(engine::Scene& scene, ImDrawList& drawList, const GameViewport& viewport,
              const ImVec2* clickPixels, float time);
    // The click of the last Draw pressed a button.
    [[nodiscard]] bool HasPressedButton() const { return _hasPressedButton; }
    // Every label drawn in the last frame with some text, in drawing order.
    [[nodiscard]] const std::vector<LabelBox>& Labels() const { return _labels; }

  private:
    void DrawWidget(engine::GameObject& object, const engine::Canvas& canvas, ImDrawList& drawList,
                    const ImVec2* clickPixels);

    TextPainter& _text;
    SpritePainter& _sprites;
    UiEffectsView* _effects;
    std::vector<engine::Canvas*> _canvases;
    std::vector<LabelBox> _labels;
    GameViewport _viewport;
    float _time = 0.0f;
    engine::Button* _hitButton = nullptr;
    bool _isClickOnWidget = false;
    bool _hasPressedButton = false;
};

}  // namespace app
