/*
 * Shows the local ad service's diagnostics as an ImGui window laid over the game's viewport. The
 * service holds the shown or hidden state; the view keeps none and redraws the window each frame
 * until Close tells the service to hide it.
 */
#include "app/desktop/AdDiagnosticsView.h"

#include <imgui.h>

#include <string>

#include "engine/ads/LocalRewardedAdService.h"

namespace app {
namespace {

// The UI font is loaded large; in a half-size phone window the diagnostics read best at about a third of it.
constexpr float FONT_SCALE = 0.33f;
constexpr float FONT_SCALE_WIDTH = 540.0f;

}  // namespace

bool AdDiagnosticsView::Draw(engine::IRewardedAdService& ads, const GameViewport& viewport) {
    auto* local = dynamic_cast<engine::LocalRewardedAdService*>(&ads);
    // The cast gives null for other ad services, so they never open a window.
    if (local == nullptr || !local->IsDiagnosticsScreenShown()) {
        return false;
    }
    const auto width = static_cast<float>(viewport.Width);
    const auto height = static_cast<float>(viewport.Height);
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(viewport.X) + width * 0.05f,
                                   static_cast<float>(viewport.Y) + height * 0.1f));
    ImGui::SetNextWindowSize(ImVec2(width * 0.9f, height * 0.8f));
    ImGui::Begin("Ad service diagnostics", nullptr,
                 ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse);
    // The font scale belongs to the current window, so it follows Begin; a 1080-wide viewport
    // gives 0.66.
    ImGui::SetWindowFontScale(FONT_SCALE * width / FONT_SCALE_WIDTH);
    const std::string text = local->DiagnosticsText();
    // Passing the text through "%s" keeps its percent signs literal.
    ImGui::TextWrapped("%s", text.c_str());
    ImGui::Spacing();
    if (ImGui::Button("Close", ImVec2(width * 0.3f, 0.0f))) {
        local->HideDiagnosticsScreen();
    }
    ImGui::End();
    return true;
}

}  // namespace app
