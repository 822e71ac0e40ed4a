#pragma once

#include <vector>

namespace engine {
class Camera;
class Scene;
}  // namespace engine

namespace app {

// Frames the tracks' cameras for the window's portrait shape. A camera that sees the whole track (the
// overhead views) gets the field of view that fits the track between the heads-up display's top panel and
// its upgrade buttons, and an overhead camera is turned a quarter when the track then fits larger; the
// chase camera rides a little farther back and its rig follows more gently. The cameras' own settings are
// kept on a marker the first time a camera is framed, so framing again (another window shape) starts from
// them, and a rebuilt scene's cameras are framed afresh. The desktop's business only: the headless game
// keeps the cameras as the tracks describe them.
class CameraFraming {
  public:
    // Share of the screen's height the HUD covers at the top and at the bottom; share of its width kept
    // free at each side.
    static constexpr float TOP_COVER = 0.2f;
    static constexpr float BOTTOM_COVER = 0.2f;
    static constexpr float SIDE_MARGIN = 0.04f;
    // The chase camera's distance from its rig grows by this factor; the rig's smoothing time in seconds.
    static constexpr float CHASE_DISTANCE = 1.6f;
    static constexpr float CHASE_SMOOTH_SECONDS = 0.35f;
    // Fields of view a fitted camera keeps between.
    static constexpr float MIN_FOV = 25.0f;
    static constexpr float MAX_FOV = 95.0f;

    // Frames every camera under a track for a viewport of `aspect` (width over height).
    void Apply(engine::Scene& scene, float aspect);

  private:
    std::vector<engine::Camera*> _cameras;
};

}  // namespace app
