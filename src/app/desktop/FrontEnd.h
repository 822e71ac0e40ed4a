#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "app/desktop/AdDiagnosticsView.h"
#include "app/desktop/UiView.h"
#include "app/desktop/WorldCanvasView.h"
#include "app/desktop/WorldView.h"
#include "engine/math/Vector2.h"

namespace engine {
class Camera;
class Engine;
}  // namespace engine

namespace zrv {
class GameApplication;
}

namespace app {

// One frame of the windowed game, the same on a desktop and in the browser: the pointer from the mouse or
// the first finger, the engine's frame, then the world, the world-space and the screen canvases and the ad
// service's screen drawn into the window's current OpenGL context with ImGui. The caller owns the window,
// its context and ImGui's context and backends, runs the loop (its own, or the browser's frame callback),
// handles the window's other events (quit, pause) and swaps the buffers.
class FrontEnd {
  public:
    FrontEnd(engine::Engine& engine, zrv::GameApplication& game, SDL_Window* window);
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // Loads the UI font into ImGui's atlas; a missing file keeps ImGui's own font.
    static void LoadFont(const char* path);

    // Every event of the frame: ImGui's, then presses, moves and releases of the pointer.
    void HandleEvent(const SDL_Event& event);
    // Plays `seconds` of game time and draws the frame (not swapped).
    void Frame(float seconds);

    // How long the last frame's engine frame took (the game without its drawing), in milliseconds.
    double GameMilliseconds() const { return _gameMilliseconds; }
    // The drawable size of the last frame, in pixels.
    int Width() const { return _width; }
    int Height() const { return _height; }

  private:
    // Window coordinates (origin top-left) to drawable pixels (origin top-left).
    engine::Vector2 ToDrawable(float x, float y) const;
    void Press(engine::Vector2 topLeft);
    void Move(engine::Vector2 topLeft);
    void Release(engine::Vector2 topLeft);
    void FitCameras(int width, int height);

    engine::Engine& _engine;
    zrv::GameApplication& _game;
    SDL_Window* _window;
    UiView _ui;
    WorldView _world;
    WorldCanvasView _worldCanvases;
    AdDiagnosticsView _adDiagnostics;
    std::vector<engine::Camera*> _cameras;
    // A press of this frame waits for the canvases, which decide whether a button takes it.
    bool _hasPress = false;
    engine::Vector2 _press;
    // A press that no button took goes to the pointer (taps on cars, swipes), one frame later.
    bool _isWorldPress = false;
    // The finger that acts as the pointer; other fingers are ignored.
    bool _hasFinger = false;
    SDL_FingerID _finger = 0;
    int _width = 0;
    int _height = 0;
    double _gameMilliseconds = 0.0;
};

}  // namespace app
