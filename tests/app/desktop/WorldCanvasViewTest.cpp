/*
 * Checks how a world-space label reaches an ImGui draw list by reading the vertex positions back.
 * The fixture opens an ImGui frame, builds a camera and a sign with one text, and wakes the scene.
 * Draw then runs the view and measures the box around the new vertices, or reports that there were
 * none. The tests move, fade, hide or switch the sign between calls and compare the results.
 */
#include "app/desktop/WorldCanvasView.h"

#include "app/desktop/TextPainter.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/math/Quaternion.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

constexpr int WIDTH = 540;
constexpr int HEIGHT = 960;

// An ImGui frame without a renderer (the draw list is only read back), a camera at the origin looking
// along +z, and one world-space label 20 m ahead, 2 m tall.
class WorldCanvasViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // A null name keeps ImGui from reading or writing a settings file, so no saved state
        // passes from run to run.
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(static_cast<float>(WIDTH), static_cast<float>(HEIGHT));
        unsigned char* pixels = nullptr;
        int w = 0;
        int h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        ImGui::NewFrame();

        _camera = &_scene.CreateObject("Camera").AddComponent<engine::Camera>();
        _camera->SetViewportSize(WIDTH, HEIGHT);
        engine::GameObject& sign = _scene.CreateObject("Sign");
        sign.GetTransform().SetPosition({0.0f, 0.0f, 20.0f});
        // Canvas units times this scale give metres: 400 x 100 units become 8 m x 2 m.
        sign.GetTransform().SetLocalScale(engine::Vector3::One() * 0.02f);
        _canvas = &sign.AddComponent<engine::Canvas>();
        _canvas->SetRenderMode(engine::CanvasRenderMode::WorldSpace);
        _canvas->SetWorldSize({400.0f, 100.0f});
        _group = &sign.AddComponent<engine::CanvasGroup>();
        engine::GameObject& label = _scene.CreateObject("Text", &sign);
        label.AddComponent<engine::RectTransform>().Stretch();
        _text = &label.AddComponent<engine::Text>();
        _text->SetText("1,5 K");
        // As tall as the canvas: 100 units * 0.02 = 2 m, the height the size check starts from.
        _text->SetFontSize(100.0f);
        _scene.Awaken();
    }
    void TearDown() override {
        ImGui::EndFrame();
        ImGui::DestroyContext();
    }

    // Draws into a fresh list; the bounds of what was drawn, or false when nothing was.
    bool Draw(ImVec2& low, ImVec2& high) {
        ImDrawList& list = *ImGui::GetForegroundDrawList();
        list._ResetForNewFrame();
        list.PushClipRectFullScreen();
        list.PushTextureID(ImGui::GetIO().Fonts->TexID);
        // Only vertices from this index on belong to the view; both the result and the bounds rest
        // on it.
        const int before = list.VtxBuffer.Size;
        _view.Draw(_scene, *_camera, list, app::GameViewport{0, 0, WIDTH, HEIGHT});
        if (list.VtxBuffer.Size == before) {
            return false;
        }
        // The corners start inverted, so the first vertex replaces both of them wherever it lies.
        low = ImVec2(1e9f, 1e9f);
        high = ImVec2(-1e9f, -1e9f);
        for (int i = before; i < list.VtxBuffer.Size; ++i) {
            const ImVec2 p = list.VtxBuffer[i].pos;
            low = ImVec2(std::min(low.x, p.x), std::min(low.y, p.y));
            high = ImVec2(std::max(high.x, p.x), std::max(high.y, p.y));
        }
        return true;
    }

    engine::Scene _scene{"Test"};
    engine::Camera* _camera = nullptr;
    engine::Canvas* _canvas = nullptr;
    engine::CanvasGroup* _group = nullptr;
    engine::Text* _text = nullptr;
    // Without the game's fonts the painter measures and draws with ImGui's own.
    app::TextPainter _painter{app::UiFonts{}};
    // Refers to _painter, which therefore has to stay declared before it. Both are constructed
    // before SetUp creates the ImGui context and destroyed after TearDown has ended it.
    app::WorldCanvasView _view{_painter};
};

TEST_F(WorldCanvasViewTest, ALabelAheadIsDrawnAroundItsProjectedPlaceAtItsProjectedSize) {
    ImVec2 low;
    ImVec2 high;
    ASSERT_TRUE(Draw(low, high));
    // Centred on the screen's middle.
    EXPECT_NEAR((low.x + high.x) * 0.5f, WIDTH * 0.5f, 12.0f);
    EXPECT_NEAR((low.y + high.y) * 0.5f, HEIGHT * 0.5f, 12.0f);
    // 2 m of text 20 m away under a 60 degree view: about 2 / (2 * 20 * tan 30) of the height.
    const float expected = 2.0f / (40.0f * std::tan(30.0f * engine::Quaternion::DEG_TO_RAD)) * HEIGHT;
    // Here expected is 2 / 23.09 * 960, about 83 pixels, so heights from about 42 to 108 pass. The
    // range is wide because the box encloses the drawn glyphs, not the full font height.
    EXPECT_GT(high.y - low.y, expected * 0.5f);
    EXPECT_LT(high.y - low.y, expected * 1.3f);

    // Further away it is drawn smaller.
    _canvas->GetGameObject().GetTransform().SetPosition({0.0f, 0.0f, 40.0f});
    ImVec2 farLow;
    ImVec2 farHigh;
    ASSERT_TRUE(Draw(farLow, farHigh));
    // Twice the distance halves the projected height; 0.6 leaves some slack above that half.
    EXPECT_LT(farHigh.y - farLow.y, (high.y - low.y) * 0.6f);
}

TEST_F(WorldCanvasViewTest, NothingIsDrawnBehindTheCameraFadedOutHiddenOrOnAScreenCanvas) {
    struct Case {
        std::string Name;
        // A plain function pointer: the lambdas below convert to it because they capture nothing.
        void (*Change)(engine::Canvas&, engine::CanvasGroup&, engine::Text&);
    };
    const Case cases[] = {
        {"behind the camera",
         [](engine::Canvas& c, engine::CanvasGroup&, engine::Text&) {
             c.GetGameObject().GetTransform().SetPosition({0.0f, 0.0f, -20.0f});
         }},
        {"faded out", [](engine::Canvas&, engine::CanvasGroup& g, engine::Text&) { g.SetAlpha(0.0f); }},
        {"label hidden", [](engine::Canvas&, engine::CanvasGroup&, engine::Text& t) { t.SetEnabled(false); }},
        {"canvas inactive",
         [](engine::Canvas& c, engine::CanvasGroup&, engine::Text&) { c.GetGameObject().SetActive(false); }},
        {"screen canvas",
         [](engine::Canvas& c, engine::CanvasGroup&, engine::Text&) {
             c.SetRenderMode(engine::CanvasRenderMode::ScreenSpaceOverlay);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        engine::GameObject& sign = _canvas->GetGameObject();
        // A case changes one of these five settings, so all five are put back first. The Draw that
        // follows proves the label visible again, and the empty result after Change is then owed
        // to that change alone.
        sign.SetActive(true);
        sign.GetTransform().SetPosition({0.0f, 0.0f, 20.0f});
        _canvas->SetRenderMode(engine::CanvasRenderMode::WorldSpace);
        _group->SetAlpha(1.0f);
        _text->SetEnabled(true);
        ImVec2 low;
        ImVec2 high;
        ASSERT_TRUE(Draw(low, high));
        c.Change(*_canvas, *_group, *_text);
        EXPECT_FALSE(Draw(low, high));
    }
}

}  // namespace
