#include "app/desktop/UiView.h"

#include <algorithm>

#include <imgui.h>

#include "app/desktop/CanvasDrawing.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace app {
namespace {

using CanvasDrawing::ToImColor;

// Pictures are not drawn as textures: a picture named by a colour ("#8BC34A") tints its image.
engine::Color ImageColor(const engine::Image& image) {
    engine::Color picture;
    if (image.SpriteName().empty() || !engine::Text::TryParseColor(image.SpriteName(), picture)) {
        return image.Color();
    }
    const engine::Color& tint = image.Color();
    return engine::Color(tint.r * picture.r, tint.g * picture.g, tint.b * picture.b, tint.a * picture.a);
}

// A button that does not take presses is drawn darker, as a disabled button looks.
engine::Color ButtonTint(const engine::GameObject& object, const engine::Color& color) {
    const engine::Button* button = object.GetComponent<engine::Button>();
    if (button == nullptr || button->IsInteractable()) {
        return color;
    }
    constexpr float DISABLED_SHADE = 0.45f;
    return engine::Color(color.r * DISABLED_SHADE, color.g * DISABLED_SHADE, color.b * DISABLED_SHADE,
                         color.a);
}

}  // namespace

bool UiView::Draw(engine::Scene& scene, ImDrawList& drawList, int widthPixels, int heightPixels,
                  const engine::Vector2* clickPixels) {
    _canvases.clear();
    for (const auto& root : scene.Roots()) {
        root->GetComponentsInChildren(_canvases);
    }
    std::stable_sort(
        _canvases.begin(), _canvases.end(),
        [](const engine::Canvas* a, const engine::Canvas* b) { return a->SortOrder() < b->SortOrder(); });
    _hitButton = nullptr;
    _isClickOnWidget = false;
    for (engine::Canvas* canvas : _canvases) {
        if (canvas->RenderMode() == engine::CanvasRenderMode::WorldSpace || !canvas->IsActiveAndEnabled()) {
            continue;
        }
        canvas->SetScreenSize(
            engine::Vector2(static_cast<float>(widthPixels), static_cast<float>(heightPixels)));
        DrawWidget(canvas->GetGameObject(), *canvas, drawList, static_cast<float>(heightPixels), clickPixels);
    }
    _hasPressedButton = _hitButton != nullptr && _hitButton->Press();
    return _isClickOnWidget;
}

void UiView::DrawWidget(engine::GameObject& object, const engine::Canvas& canvas, ImDrawList& drawList,
                        float heightPixels, const engine::Vector2* clickPixels) {
    if (!CanvasDrawing::IsInTurnOf(object, canvas)) {
        return;
    }
    if (const engine::RectTransform* rect = object.GetComponent<engine::RectTransform>()) {
        const engine::Rect units = rect->CanvasRect();
        const engine::Vector2 low = canvas.CanvasToScreen(engine::Vector2(units.X, units.Y));
        const engine::Vector2 size = canvas.CanvasToScreen(engine::Vector2(units.Width, units.Height));
        // Canvas y grows upwards from the bottom; the window's downwards from the top.
        const ImVec2 topLeft(low.x, heightPixels - (low.y + size.y));
        const ImVec2 bottomRight(low.x + size.x, heightPixels - low.y);
        const engine::CanvasGroup* group = object.GetComponentInParent<engine::CanvasGroup>();
        const float alpha = group != nullptr ? group->EffectiveAlpha() : 1.0f;
        const bool isBlocked = group != nullptr && !group->IsBlockingRaycasts();

        if (const engine::Image* image = object.GetComponent<engine::Image>();
            image != nullptr && image->IsEnabled()) {
            const float fill = image->FillAmount();
            if (fill > 0.0f) {
                const ImVec2 fillEnd(topLeft.x + (bottomRight.x - topLeft.x) * fill, bottomRight.y);
                drawList.AddRectFilled(topLeft, fillEnd,
                                       ToImColor(ButtonTint(object, ImageColor(*image)), alpha),
                                       6.0f * canvas.ScaleFactor());
            }
            if (clickPixels != nullptr && image->IsRaycastTarget() && !isBlocked && alpha > 0.0f &&
                clickPixels->x >= topLeft.x && clickPixels->x <= bottomRight.x &&
                clickPixels->y >= topLeft.y && clickPixels->y <= bottomRight.y) {
                _isClickOnWidget = true;
                // Later widgets are drawn on top: the last hit wins.
                engine::Button* button = object.GetComponentInParent<engine::Button>();
                _hitButton = button != nullptr && button->CanBePressed() ? button : nullptr;
            }
        }
        if (const engine::Text* text = object.GetComponent<engine::Text>();
            text != nullptr && text->IsEnabled()) {
            ImFont* font = ImGui::GetFont();
            const float fontPixels = text->FontSize() * canvas.ScaleFactor();
            const ImVec2 origin = CanvasDrawing::LineOrigin(*text, *font, fontPixels, topLeft.x,
                                                            bottomRight.x, topLeft.y, bottomRight.y);
            CanvasDrawing::DrawRuns(drawList, *text, *font, fontPixels, origin, alpha);
        }
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        DrawWidget(*object.Child(i), canvas, drawList, heightPixels, clickPixels);
    }
}

}  // namespace app
