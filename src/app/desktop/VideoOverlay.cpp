/*
 * Paints a make-believe video over the game and times it by the game clock. Draw asks the local ad
 * service whether a video is on, notes the time when one begins, and derives the moving road, the
 * progress bar and the countdown from the time elapsed since then. It has to be called on frames
 * without a video too, because a new start is recognised only by the change from not showing to
 * showing. Apart from drawing, its one effect is to close the video when the cross is clicked.
 */
#include "app/desktop/VideoOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/desktop/TextPainter.h"
#include "engine/ads/LocalRewardedAdService.h"

namespace app {

bool VideoOverlay::Draw(engine::IRewardedAdService& ads, ImDrawList& drawList, const GameViewport& viewport,
                        const ImVec2* clickPixels, double gameTime) {
    // Gives null for any other ad service, and the overlay then stays hidden.
    auto* local = dynamic_cast<engine::LocalRewardedAdService*>(&ads);
    const bool isShowing = local != nullptr && local->IsVideoShowing();
    if (isShowing && !_isShowing) {
        _openedAt = gameTime;
    }
    // Stored before the early return, so the end of one video is remembered and the next one
    // restarts the clock.
    _isShowing = isShowing;
    if (!isShowing) {
        return false;
    }
    // The lower limit keeps the division for the progress away from zero when the setting is zero
    // or negative.
    const float length = std::max(0.1f, local->Settings().VideoSeconds);
    // The clamp holds the picture at its last state if the service keeps the video on past its
    // length.
    const float elapsed = std::clamp(static_cast<float>(gameTime - _openedAt), 0.0f, length);
    const auto x = static_cast<float>(viewport.X);
    const auto y = static_cast<float>(viewport.Y);
    const auto w = static_cast<float>(viewport.Width);
    const auto h = static_cast<float>(viewport.Height);
    // Sizes are written for a view 1080 wide: at 540, u is 0.5 and the 64 title becomes 32 pixels.
    const float u = w / 1080.0f;

    // The "video": a night road with lights rushing past, so something moves while it plays.
    drawList.AddRectFilledMultiColor(ImVec2(x, y), ImVec2(x + w, y + h), IM_COL32(18, 24, 48, 255),
                                     IM_COL32(18, 24, 48, 255), IM_COL32(60, 20, 70, 255),
                                     IM_COL32(60, 20, 70, 255));
    const float horizon = y + h * 0.45f;
    drawList.AddQuadFilled(ImVec2(x + w * 0.47f, horizon), ImVec2(x + w * 0.53f, horizon),
                           ImVec2(x + w, y + h), ImVec2(x, y + h), IM_COL32(40, 42, 52, 255));
    for (int i = 0; i < 6; ++i) {
        // Six dashes a sixth of a cycle apart, each wrapping back to the horizon after about 1.1
        // seconds. At elapsed 1, dash 0 is at 0.9 and dash 1 has wrapped to about 0.07.
        const float t = std::fmod(static_cast<float>(elapsed) * 0.9f + static_cast<float>(i) / 6.0f, 1.0f);
        // Squaring fakes perspective: halfway through its cycle a dash has covered a quarter of
        // the road, then it speeds up and grows.
        const float depth = t * t;
        const float dashY = horizon + (y + h - horizon) * depth;
        const float dashH = 10.0f * u + 90.0f * u * depth;
        const float dashW = 4.0f * u + 24.0f * u * depth;
        drawList.AddRectFilled(ImVec2(x + w * 0.5f - dashW * 0.5f, dashY),
                               ImVec2(x + w * 0.5f + dashW * 0.5f, dashY + dashH),
                               IM_COL32(255, 214, 79, 230));
        for (const float side : {-1.0f, 1.0f}) {
            const float lampX = x + w * 0.5f + side * (w * 0.04f + w * 0.55f * depth);
            drawList.AddCircleFilled(ImVec2(lampX, dashY - 220.0f * u * depth), 4.0f * u + 14.0f * u * depth,
                                     IM_COL32(255, 240, 200, 200), 16);
        }
    }
    _text.DrawCentered(drawList, "SPONSORED VIDEO", 64.0f * u, true, IM_COL32(255, 255, 255, 255),
                       ImVec2(x + 60 * u, y + h * 0.2f), ImVec2(x + w - 60 * u, y + h * 0.2f + 90 * u));
    _text.DrawCentered(drawList, "Your reward comes when it ends", 40.0f * u, false,
                       IM_COL32(220, 220, 235, 255), ImVec2(x + 60 * u, y + h * 0.2f + 100 * u),
                       ImVec2(x + w - 60 * u, y + h * 0.2f + 160 * u));

    // Progress along the bottom and the seconds left in a ring.
    const float progress = elapsed / length;
    const float barY = y + h - 90.0f * u;
    drawList.AddRectFilled(ImVec2(x + 60 * u, barY), ImVec2(x + w - 60 * u, barY + 18 * u),
                           IM_COL32(255, 255, 255, 60), 9 * u);
    drawList.AddRectFilled(ImVec2(x + 60 * u, barY),
                           ImVec2(x + 60 * u + (w - 120 * u) * progress, barY + 18 * u),
                           IM_COL32(255, 193, 7, 255), 9 * u);
    const ImVec2 ring(x + 110 * u, y + 110 * u);
    const float radius = 60.0f * u;
    drawList.AddCircleFilled(ring, radius, IM_COL32(0, 0, 0, 150), 40);
    // Starts at the top (-90 degrees) and covers the share still to come, so half way through half
    // a circle is left.
    drawList.PathArcTo(ring, radius - 6 * u, -1.5708f, -1.5708f + 6.2832f * (1.0f - progress), 40);
    drawList.PathStroke(IM_COL32(255, 193, 7, 255), 0, 8 * u);
    char seconds[8];
    // Rounds up, so 4.2 seconds left reads 5 and 0 appears only at the very end.
    std::snprintf(seconds, sizeof(seconds), "%d", static_cast<int>(std::ceil(length - elapsed)));
    _text.DrawCentered(drawList, seconds, 56.0f * u, true, IM_COL32(255, 255, 255, 255),
                       ImVec2(ring.x - radius, ring.y - radius), ImVec2(ring.x + radius, ring.y + radius));

    // The close button, top right.
    const ImVec2 closeCentre(x + w - 110 * u, y + 110 * u);
    drawList.AddCircleFilled(closeCentre, radius, IM_COL32(0, 0, 0, 150), 40);
    drawList.AddLine(ImVec2(closeCentre.x - 22 * u, closeCentre.y - 22 * u),
                     ImVec2(closeCentre.x + 22 * u, closeCentre.y + 22 * u), IM_COL32(255, 255, 255, 255),
                     9 * u);
    drawList.AddLine(ImVec2(closeCentre.x + 22 * u, closeCentre.y - 22 * u),
                     ImVec2(closeCentre.x - 22 * u, closeCentre.y + 22 * u), IM_COL32(255, 255, 255, 255),
                     9 * u);
    if (clickPixels != nullptr) {
        const float dx = clickPixels->x - closeCentre.x;
        const float dy = clickPixels->y - closeCentre.y;
        // The factor applies to the squared radius, making the target about 1.18 times the drawn
        // circle: roughly 71 pixels for a radius of 60.
        if (dx * dx + dy * dy <= radius * radius * 1.4f) {
            local->CloseVideo();
        }
    }
    // Also true on the frame whose click closed the video, so the caller still sees that click as
    // made under the overlay.
    return true;
}

}  // namespace app
