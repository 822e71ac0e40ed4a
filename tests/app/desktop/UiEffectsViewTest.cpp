/*
 * Plays six named effects in turn, each in a scene and view of its own, inside one ImGui frame
 * that is never rendered. Ten updates with a Draw must leave live particles and vertices in the
 * list; three more updates without one must leave no particles.
 */
#include "app/desktop/UiEffectsView.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ParticleEffect.h"

namespace {

// The screen effects of the canvases give off particles while they play and none once hidden.
TEST(UiEffectsViewTest, EveryCanvasEffectGivesOffParticlesWhileDrawnAndNoneOnceGone) {
    ImGui::CreateContext();
    ImGui::GetIO().DisplaySize = ImVec2(540.0f, 960.0f);
    unsigned char* pixels = nullptr;
    int w = 0;
    int h = 0;
    // With no renderer backend, this call is what builds the font atlas that NewFrame needs; the
    // pixels are not used.
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    ImGui::NewFrame();
    for (const char* name : {"coins", "confetti", "fireworks", "push", "sparkles", "stars"}) {
        engine::Scene scene("Canvas");
        engine::GameObject& object = scene.CreateObject(name);
        engine::ParticleEffect& effect = object.AddComponent<engine::ParticleEffect>();
        effect.SetEffectName(name);
        effect.SetPlayingOnEnable(true);
        scene.Awaken();
        app::UiEffectsView view;
        ImDrawList& list = *ImGui::GetForegroundDrawList();
        // The six passes share the foreground list, so it is emptied and given its clip rectangle
        // and texture again for each one.
        list._ResetForNewFrame();
        list.PushClipRectFullScreen();
        list.PushTextureID(ImGui::GetIO().Fonts->TexID);
        for (int frame = 0; frame < 10; ++frame) {
            view.Update(1.0f / 30.0f);
            view.Draw(list, effect, ImVec2(0, 0), ImVec2(1080 * 0.5f, 1920 * 0.5f), 1.0f, 0.5f);
        }
        EXPECT_GT(view.LiveParticles(), 0u) << name;
        EXPECT_GT(list.VtxBuffer.Size, 0) << name;
        // Not drawn any more (its window closed): its particles go with it.
        for (int frame = 0; frame < 3; ++frame) {
            view.Update(1.0f / 30.0f);
        }
        EXPECT_EQ(view.LiveParticles(), 0u) << name;
    }
    ImGui::EndFrame();
    ImGui::DestroyContext();
}

}  // namespace
