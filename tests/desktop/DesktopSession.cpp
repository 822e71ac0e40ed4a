/*
 * Runs the game in a real window for tests and advances it one frame at a time. The constructor
 * builds the window, engine, game and front end in that order and returns early on failure,
 * leaving the front end null. Callers must therefore check IsOpen before running or capturing
 * frames, because Step uses the front end unchecked.
 */
#include "desktop/DesktopSession.h"

#include <SDL.h>
#include <dlfcn.h>
#include "app/desktop/GlApi.h"

#include <cstdlib>

#include "app/headless/HeadlessOptions.h"
#include "app/headless/StartTrack.h"
#include "engine/scene/Scene.h"
#include "engine/storage/DataDirectory.h"

namespace desktop_test {

void DesktopSession::PinGlDriver() {
    // The results are ignored, so a library that cannot be loaded is simply passed over.
    for (const char* library : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libGLX_mesa.so.0"}) {
        // Never closed: the handle keeps the library for the process.
        dlopen(library, RTLD_NOW | RTLD_NODELETE);
    }
}

bool DesktopSession::HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

DesktopSession::DesktopSession(const Options& options) {
    // Sound goes to SDL's null device: the mixer runs, nothing is heard.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Set before the engine and the game are created, so they start with this session's own
    // directory.
    engine::DataDirectory::Set(_directory.Path());
    PinGlDriver();
    if (!_window.Open(options.Width, options.Height)) {
        return;
    }
    _engine = std::make_unique<engine::Engine>();
    zrv::GameLaunchOptions launch;
    _game = std::make_unique<zrv::GameApplication>(*_engine, launch);
    app::HeadlessOptions start;
    start.Location = options.Location;
    start.CarsLevel = options.CarsLevel;
    // A true result is treated as failure. The game then exists without having been started, and
    // the destructor still shuts it down.
    if (app::ApplyStartTrack(start, _game->Portfolio())) {
        return;
    }
    _game->Start();
    _frontEnd = std::make_unique<app::FrontEnd>(*_engine, *_game, _window.Handle(), _window.Fonts());
}

DesktopSession::~DesktopSession() {
    // Tears down in reverse order, because the front end holds references to the game and the
    // engine, and the game to the engine.
    _frontEnd.reset();
    if (_game) {
        _game->Shutdown();
    }
    _game.reset();
    _engine.reset();
}

void DesktopSession::Step(float dt) {
    // Window events are left out: a focus change under the virtual display would pause the game.
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
    _frontEnd->Frame(dt);
}

void DesktopSession::Run(float seconds, float dt) {
    // The last frame may run past the end: 0.25 seconds at 0.1 takes three frames.
    for (float t = 0.0f; t < seconds; t += dt) {
        Step(dt);
        _window.Present();
    }
}

bool DesktopSession::RunUntilMainScene(int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // Tested before each step, so a session already in the main scene returns without drawing
        // a frame.
        if (_engine->ActiveScene() != nullptr &&
            _engine->ActiveScene()->Name() == zrv::GameApplication::MAIN_SCENE) {
            return true;
        }
        Step(1.0f / 30.0f);
        _window.Present();
    }
    return false;
}

Frame DesktopSession::Capture(float dt) {
    Step(dt);
    int width = 0;
    int height = 0;
    _window.DrawableSize(width, height);
    // Read before Present, because the back buffer's contents are undefined after a swap.
    Frame frame = Frame::Read(width, height);
    _window.Present();
    return frame;
}

}  // namespace desktop_test
