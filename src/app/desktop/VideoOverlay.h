#pragma once

#include <imgui.h>

#include "app/desktop/GameViewport.h"

namespace engine {
class IRewardedAdService;
}

namespace app {

class TextPainter;

// The stand-in for a rewarded video while the local ad service plays one: a full-screen picture over the
// game with a progress bar, the seconds left and a close button (closing ends the video without its
// reward). It takes every click while it shows.
class VideoOverlay {
  public:
    explicit VideoOverlay(TextPainter& text) : _text(text) {}

    // Draws the overlay when a video plays; a click (window pixels) on the close button closes the video.
    // `gameTime` is the engine's clock (the video plays in game time). Returns true while it shows.
    bool Draw(engine::IRewardedAdService& ads, ImDrawList& drawList, const GameViewport& viewport,
              const ImVec2* clickPixels, double gameTime);

  private:
    TextPainter& _text;
    bool _isShowing = false;
    double _openedAt = 0.0;
};

}  // namespace app
