#pragma once

#include "app/desktop/GameViewport.h"
#include "engine/EngineFwd.h"

namespace app {

// The local ad service's diagnostics screen: while the service shows it, a window with its text and a
// close button over everything else.
class AdDiagnosticsView {
  public:
    // Draws the screen when `ads` is the local service and shows it; true while it is on screen (clicks
    // then belong to it, not to the game).
    [[nodiscard]] bool Draw(engine::IRewardedAdService& ads, const GameViewport& viewport);
};

}  // namespace app
