/*
 * Walks the scene's canvases once a frame, painting the widgets and finding the click's target in
 * the same pass. Draw gathers and sorts the canvases, then DrawWidget goes down each tree, parents
 * before children, turning canvas rects into window pixels. Because painting order is also
 * stacking order, a later hit replaces an earlier one, and the button that is left is pressed
 * after the walk. The click result and the label boxes live in members that Draw resets at the
 * start of each frame.
 */
#include "app/desktop/UiView.h"

#include <algorithm>
#include <string>

#include "app/desktop/CanvasDrawing.h"
#include "app/desktop/SpritePainter.h"
#include "app/desktop/TextPainter.h"
#include "app/desktop/UiEffectsView.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleEffect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace app {
namespace {

// The picture of an on/off switch's background: the switch is drawn whole from its slider.
constexpr const char* SWITCH_PICTURE = "switch_back";

using CanvasDrawing::ToImColor;

// A button that does not take presses is drawn darker and greyer, as a disabled button looks.
engine::Color ButtonTint(const engine::GameObject& object, const engine::Color& color) {
    // Looks at the object's own button only, so pictures on the children of a disabled button keep
    // their colours.
    const engine::Button* button = object.GetComponent<engine::Button>();
    if (button == nullptr || button->IsInteractable()) {
        return color;
    }
    // Mixes 40 percent grey into the colour and then darkens it: pure red (1, 0, 0) has a grey of
    // 0.33 and comes out near (0.40, 0.07, 0.07). Alpha is left alone.
    const float grey = (color.r + color.g + color.b) / 3.0f;
    constexpr float SHADE = 0.55f;
    return {(color.r * 0.6f + grey * 0.4f) * SHADE, (color.g * 0.6f + grey * 0.4f) * SHADE,
            (color.b * 0.6f + grey * 0.4f) * SHADE, color.a};
}

// Both signs are needed: the background picture's name and a slider on the same object.
bool IsSwitch(const engine::GameObject& object) {
    const engine::Image* image = object.GetComponent<engine::Image>();
    return image != nullptr && image->SpriteName() == SWITCH_PICTURE &&
           object.GetComponent<engine::Slider>() != nullptr;
}

// An on/off switch: a pill that is green when on, a knob at the slider's value, ON or OFF beside it.
void DrawSwitch(ImDrawList& drawList, const engine::Slider& slider, const ImVec2& min, const ImVec2& max,
                float alpha, TextPainter& text) {
    // The value drives the track colour and the knob together, so a switch caught halfway shows a
    // colour between grey and green.
    const float value = slider.NormalizedValue();
    const float height = max.y - min.y;
    const float radius = height * 0.5f;
    const engine::Color off(0.44f, 0.5f, 0.55f);
    const engine::Color on(0.26f, 0.7f, 0.28f);
    const engine::Color track(off.r + (on.r - off.r) * value, off.g + (on.g - off.g) * value,
                              off.b + (on.b - off.b) * value);
    // The shadow is the same pill moved down by 6 percent of the height; it is drawn first so that
    // the track covers most of it.
    drawList.AddRectFilled(ImVec2(min.x, min.y + height * 0.06f), ImVec2(max.x, max.y + height * 0.06f),
                           ToImColor(engine::Color(0, 0, 0, 0.3f), alpha), radius);
    drawList.AddRectFilled(min, max, ToImColor(track, alpha), radius);
    // The knob's centre stays one radius inside both ends: in a switch 100 wide and 40 high it
    // runs from x = 20 to x = 80.
    const float knobX = min.x + radius + (max.x - min.x - 2.0f * radius) * value;
    const ImVec2 knob(knobX, (min.y + max.y) * 0.5f);
    drawList.AddCircleFilled(ImVec2(knob.x, knob.y + radius * 0.08f), radius * 0.82f,
                             ToImColor(engine::Color(0, 0, 0, 0.25f), alpha), 32);
    drawList.AddCircleFilled(knob, radius * 0.8f, ToImColor(engine::Color::White(), alpha), 32);
    // The state word sits on the side the knob has left.
    const bool isOn = value > 0.5f;
    // In that 100 by 40 switch, ON is centred between 6 and 64, and OFF between 36 and 94.
    const float labelLeft = isOn ? min.x + radius * 0.3f : knobX + radius * 0.8f;
    const float labelRight = isOn ? knobX - radius * 0.8f : max.x - radius * 0.3f;
    text.DrawCentered(drawList, isOn ? "ON" : "OFF", height * 0.42f, true,
                      ToImColor(engine::Color::White(), alpha), ImVec2(labelLeft, min.y + height * 0.1f),
                      ImVec2(labelRight, max.y - height * 0.1f));
}

// A slider: a groove, the filled part up to the value and a knob.
void DrawSlider(ImDrawList& drawList, const engine::Slider& slider, const engine::Color& color,
                const ImVec2& min, const ImVec2& max, float alpha) {
    const float value = slider.NormalizedValue();
    const float height = max.y - min.y;
    const float groove = height * 0.3f;
    const float middle = (min.y + max.y) * 0.5f;
    drawList.AddRectFilled(ImVec2(min.x, middle - groove * 0.5f), ImVec2(max.x, middle + groove * 0.5f),
                           ToImColor(engine::Color(0, 0, 0, 0.35f), alpha), groove * 0.5f);
    // Here the knob's centre runs the full width, so at either end half of the knob reaches past
    // the rect.
    const float knobX = min.x + (max.x - min.x) * value;
    drawList.AddRectFilled(ImVec2(min.x, middle - groove * 0.5f), ImVec2(knobX, middle + groove * 0.5f),
                           ToImColor(color, alpha), groove * 0.5f);
    drawList.AddCircleFilled(ImVec2(knobX, middle), height * 0.42f, ToImColor(engine::Color::White(), alpha),
                             28);
}

}  // namespace

UiView::UiView(TextPainter& text, SpritePainter& sprites, UiEffectsView* effects)
    : _text(text), _sprites(sprites), _effects(effects) {
    // This capacity is also the limit on recorded labels: DrawWidget stops adding when it is
    // reached, so the list does not reallocate during a frame.
    _labels.reserve(512);
}

bool UiView::Draw(engine::Scene& scene, ImDrawList& drawList, const GameViewport& viewport,
                  const ImVec2* clickPixels, float time) {
    // Kept in members for the recursive DrawWidget calls, which read them for every widget with a
    // rect.
    _viewport = viewport;
    _time = time;
    _labels.clear();
    _canvases.clear();
    for (const auto& root : scene.Roots()) {
        root->GetComponentsInChildren(_canvases);
    }
    // Canvases with equal sort orders must keep the order in which they were found; an unstable
    // sort could swap which one is on top.
    std::stable_sort(
        _canvases.begin(), _canvases.end(),
        [](const engine::Canvas* a, const engine::Canvas* b) { return a->SortOrder() < b->SortOrder(); });
    _hitButton = nullptr;
    _isClickOnWidget = false;
    // A click outside the game's viewport counts as no click, even if a widget reaches out there.
    const ImVec2* click =
        clickPixels != nullptr && viewport.Contains(clickPixels->x, clickPixels->y) ? clickPixels : nullptr;
    for (engine::Canvas* canvas : _canvases) {
        if (canvas->RenderMode() == engine::CanvasRenderMode::WorldSpace || !canvas->IsActiveAndEnabled()) {
            continue;
        }
        // Has to come before DrawWidget, which reads the canvas's scale and its mapping to the
        // screen.
        canvas->SetScreenSize(
            engine::Vector2(static_cast<float>(viewport.Width), static_cast<float>(viewport.Height)));
        DrawWidget(canvas->GetGameObject(), *canvas, drawList, click);
    }
    // The press waits until every canvas is drawn: only then is the topmost hit known, and
    // whatever the press changes cannot disturb the walk.
    _hasPressedButton = _hitButton != nullptr && _hitButton->Press();
    // This can be true with no button pressed, as when the click lands on a plain panel.
    return _isClickOnWidget;
}

void UiView::DrawWidget(engine::GameObject& object, const engine::Canvas& canvas, ImDrawList& drawList,
                        const ImVec2* clickPixels) {
    // Leaves out the whole subtree, not just this object.
    if (!CanvasDrawing::IsInTurnOf(object, canvas)) {
        return;
    }
    // An object without a rect draws nothing itself, but its children are still visited below.
    if (const engine::RectTransform* rect = object.GetComponent<engine::RectTransform>()) {
        const engine::Rect units = rect->CanvasRect();
        const float scale = canvas.ScaleFactor();
        const engine::Vector2 low = canvas.CanvasToScreen(engine::Vector2(units.X, units.Y));
        // The size goes through the mapping meant for points, which is right only while that
        // mapping is a pure scale with no offset.
        const engine::Vector2 size = canvas.CanvasToScreen(engine::Vector2(units.Width, units.Height));
        const auto left = static_cast<float>(_viewport.X);
        const auto bottom = static_cast<float>(_viewport.Y + _viewport.Height);
        // Canvas y grows upwards from the bottom; the window's downwards from the top.
        const ImVec2 topLeft(left + low.x, bottom - (low.y + size.y));
        // With a viewport at y = 50 and 600 high, bottom is 650; a widget 40 high whose lower edge
        // is at 20 spans window y 590 to 630.
        const ImVec2 bottomRight(left + low.x + size.x, bottom - low.y);
        const engine::CanvasGroup* group = object.GetComponentInParent<engine::CanvasGroup>();
        const float alpha = group != nullptr ? group->EffectiveAlpha() : 1.0f;
        const bool isBlocked = group != nullptr && !group->IsBlockingRaycasts();
        const engine::GameObject* parent = object.Parent();
        // The switch already painted its own knob, so the picture of a direct child is left out.
        // That child can still take clicks and show text.
        const bool isSwitchHandle = parent != nullptr && IsSwitch(*parent);

        if (const engine::Image* image = object.GetComponent<engine::Image>();
            image != nullptr && image->IsEnabled()) {
            // A slider replaces the picture of its object; the image then supplies just the colour
            // and the click area.
            if (const engine::Slider* slider = object.GetComponent<engine::Slider>()) {
                if (IsSwitch(object)) {
                    DrawSwitch(drawList, *slider, topLeft, bottomRight, alpha, _text);
                } else {
                    DrawSlider(drawList, *slider, ButtonTint(object, image->Color()), topLeft, bottomRight,
                               alpha);
                }
            } else if (!isSwitchHandle) {
                _sprites.Draw(drawList, image->SpriteName(), topLeft, bottomRight,
                              ButtonTint(object, image->Color()), alpha, image->FillAmount(), scale, _time);
            }
            // The hit test sits inside the image branch, so a widget without an enabled image
            // takes no clicks. Fully transparent widgets and those in a group that lets clicks
            // through are passed over too.
            if (clickPixels != nullptr && image->IsRaycastTarget() && !isBlocked && alpha > 0.0f &&
                clickPixels->x >= topLeft.x && clickPixels->x <= bottomRight.x &&
                clickPixels->y >= topLeft.y && clickPixels->y <= bottomRight.y) {
                _isClickOnWidget = true;
                // Later widgets are drawn on top: the last hit wins.
                engine::Button* button = object.GetComponentInParent<engine::Button>();
                // Null is stored on purpose when there is no pressable button: a panel or a
                // disabled button on top then shields the buttons below it. The search goes up the
                // parents, so a picture inside a button presses that button.
                _hitButton = button != nullptr && button->CanBePressed() ? button : nullptr;
            }
        }
        // Effects come after the picture and before the text, so particles cover the widget but
        // not its own label.
        if (_effects != nullptr) {
            if (const engine::ParticleEffect* effect = object.GetComponent<engine::ParticleEffect>()) {
                _effects->Draw(drawList, *effect, topLeft, bottomRight, alpha, scale);
            }
        }
        if (const engine::Text* text = object.GetComponent<engine::Text>();
            text != nullptr && text->IsEnabled()) {
            const bool fits =
                _text.Draw(drawList, *text, topLeft, bottomRight, scale, alpha, TextPainter::Edge::Shadow);
            // Labels over the limit are still drawn, just not recorded. The recorded text box is
            // the painter's last result, so it must be read before another text is drawn.
            if (!text->PlainText().empty() && _labels.size() < _labels.capacity()) {
                _labels.push_back(
                    {text, topLeft, bottomRight, _text.LastTextMin(), _text.LastTextMax(), fits});
            }
        }
    }
    // Children come after their parent and so lie on top of it, which is the order the click rule
    // above depends on.
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        DrawWidget(*object.Child(i), canvas, drawList, clickPixels);
    }
}

}  // namespace app
