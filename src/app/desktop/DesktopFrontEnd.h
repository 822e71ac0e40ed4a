#pragma once

#include <imgui.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/desktop/AdDiagnosticsView.h"
#include "app/desktop/CameraFraming.h"
#include "app/desktop/GameViewport.h"
#include "app/desktop/SpritePainter.h"
#include "app/desktop/TapFeedback.h"
#include "app/desktop/TextPainter.h"
#include "app/desktop/TrackThumbnails.h"
#include "app/desktop/UiEffectsView.h"
#include "app/desktop/UiView.h"
#include "app/desktop/VideoOverlay.h"
#include "app/desktop/WorldCanvasView.h"
#include "app/desktop/WorldView.h"
#include "engine/math/Vector2.h"

union SDL_Event;

namespace engine {
class Camera;
class Engine;
class Scene;
}  // namespace engine

namespace zrv {
class GameApplication;
}

namespace app {

class DesktopWindow;

// The game in a desktop window, one frame at a time: turns window events into pointer input (clicks press
// buttons first; what no button takes taps the world or starts a swipe), lays the game out in a portrait
// viewport of the window, frames the cameras for it, advances the game and draws the world, the world-space
// labels, the canvases with their effects, the stand-in video and the ad diagnostics. Drawing fills the back
// buffer; presenting it is the caller's (so a test can read the pixels first).
class DesktopFrontEnd {
  public:
    DesktopFrontEnd(engine::Engine& engine, zrv::GameApplication& game, DesktopWindow& window);
    ~DesktopFrontEnd();
    DesktopFrontEnd(const DesktopFrontEnd&) = delete;
    DesktopFrontEnd& operator=(const DesktopFrontEnd&) = delete;

    void HandleEvent(const SDL_Event& event);
    // The window was closed.
    bool IsCloseRequested() const { return _isCloseRequested; }

    // Advances the game by `dt` seconds and draws the frame into the back buffer.
    void Frame(float dt);
    // A click at a window position (top-left origin) in the next frame, as the mouse gives it (tests).
    void Click(float x, float y);

    const GameViewport& Viewport() const { return _viewport; }
    const UiView& Ui() const { return _ui; }
    const WorldView& World() const { return _world; }
    const UiEffectsView& UiEffects() const { return _uiEffects; }

  private:
    engine::Vector2 ToPointer(float x, float y) const;
    void FitCameras(engine::Scene& scene);

    engine::Engine& _engine;
    zrv::GameApplication& _game;
    DesktopWindow& _window;
    TrackThumbnails _thumbnails;
    TextPainter _text;
    SpritePainter _sprites;
    UiEffectsView _uiEffects;
    UiView _ui;
    WorldView _world;
    WorldCanvasView _worldCanvases;
    AdDiagnosticsView _adDiagnostics;
    VideoOverlay _video;
    TapFeedback _taps;
    CameraFraming _framing;
    GameViewport _viewport;
    std::vector<engine::Camera*> _cameras;
    std::optional<ImVec2> _click;
    bool _isWorldPress = false;
    bool _isCloseRequested = false;
    float _wallTime = 0.0f;
};

}  // namespace app
