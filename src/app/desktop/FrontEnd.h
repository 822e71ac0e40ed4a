#pragma once

#include <SDL.h>
#include <imgui.h>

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
#include "app/desktop/UiFonts.h"
#include "app/desktop/UiView.h"
#include "app/desktop/VideoOverlay.h"
#include "app/desktop/WorldCanvasView.h"
#include "app/desktop/WorldView.h"
#include "engine/EngineFwd.h"
#include "engine/math/Vector2.h"

namespace zrv {
class GameApplication;
}

namespace app {

// One frame of the windowed game, the same on a desktop and in the browser: the pointer from the mouse or
// the first finger (presses go to buttons first; what no button takes taps the world or starts a swipe),
// the game laid out in a portrait viewport of the window with its cameras framed for it, the engine's
// frame, then the world, the world-space labels, the canvases with their effects, the stand-in video and
// the ad service's screen drawn into the window's current OpenGL context with ImGui. The caller owns the
// window, its context and ImGui's context and backends, runs the loop (its own, or the browser's frame
// callback), handles the window's other events (quit, pause) and swaps the buffers (so a test can read the
// pixels first).
class FrontEnd {
  public:
    // `fonts` are in ImGui's atlas already (UiFonts::Load).
    FrontEnd(engine::Engine& engine, zrv::GameApplication& game, SDL_Window* window, const UiFonts& fonts);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // Every event of the frame: ImGui's, then presses, moves and releases of the pointer.
    void HandleEvent(const SDL_Event& event);
    // Plays `seconds` of game time and draws the frame (not swapped).
    void Frame(float seconds);

    // How long the last frame's engine frame took (the game without its drawing), in milliseconds.
    double GameMilliseconds() const { return _gameMilliseconds; }
    // The drawable size of the last frame, in pixels.
    [[nodiscard]] int Width() const { return _width; }
    [[nodiscard]] int Height() const { return _height; }
    [[nodiscard]] const GameViewport& Viewport() const { return _viewport; }
    [[nodiscard]] const UiView& Ui() const { return _ui; }
    [[nodiscard]] const WorldView& World() const { return _world; }
    [[nodiscard]] const UiEffectsView& UiEffects() const { return _uiEffects; }

  private:
    // Window coordinates (origin top-left) to drawable pixels (origin top-left).
    [[nodiscard]] engine::Vector2 ToDrawable(float x, float y) const;
    // Drawable pixels (origin top-left) to the game's screen pixels (origin bottom-left of the viewport).
    [[nodiscard]] engine::Vector2 ToPointer(engine::Vector2 topLeft) const;
    void Press(engine::Vector2 topLeft);
    void Move(engine::Vector2 topLeft);
    void Release(engine::Vector2 topLeft);
    void FitCameras(engine::Scene& scene);

    engine::Engine& _engine;
    zrv::GameApplication& _game;
    SDL_Window* _window;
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
    // A press of this frame waits for the canvases, which decide whether a button takes it.
    std::optional<ImVec2> _press;
    // A press that no button took goes to the pointer (taps on cars, swipes).
    bool _isWorldPress = false;
    // The finger that acts as the pointer; other fingers are ignored.
    bool _hasFinger = false;
    SDL_FingerID _finger = 0;
    int _width = 0;
    int _height = 0;
    double _gameMilliseconds = 0.0;
    float _wallTime = 0.0f;
};

}  // namespace app
