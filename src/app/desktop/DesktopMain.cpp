#include "app/desktop/DesktopMain.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/desktop/FrontEnd.h"
#include "app/desktop/GlApi.h"
#include "app/desktop/Screenshot.h"
#include "app/headless/CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/GameApplication.h"
#include "portfolio/PortfolioManager.h"

namespace app {
namespace {

// A phone held upright, at half size.
constexpr int WINDOW_WIDTH = 540;
constexpr int WINDOW_HEIGHT = 960;
// A frame longer than this (a stall, a debugger) is played as this much game time.
constexpr float MAX_FRAME_SECONDS = 0.1f;
constexpr const char* UI_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Window {
    SDL_Window* Handle = nullptr;
    SDL_GLContext Context = nullptr;

    ~Window() {
        if (Context != nullptr) {
            SDL_GL_DeleteContext(Context);
        }
        if (Handle != nullptr) {
            SDL_DestroyWindow(Handle);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

bool OpenWindow(Window& window) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "zorvane: cannot start the video system: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window.Handle = SDL_CreateWindow("Zorvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WINDOW_WIDTH,
                                     WINDOW_HEIGHT, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (window.Handle == nullptr) {
        std::fprintf(stderr, "zorvane: cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    window.Context = SDL_GL_CreateContext(window.Handle);
    if (window.Context == nullptr) {
        std::fprintf(stderr, "zorvane: cannot create an OpenGL 3.3 context: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window.Handle, window.Context);
    SDL_GL_SetSwapInterval(1);
    return true;
}

}  // namespace

int RunDesktop(const HeadlessOptions& options) {
    Window window;
    if (!OpenWindow(window)) {
        return -1;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    FrontEnd::LoadFont(UI_FONT);
    ImGui_ImplSDL2_InitForOpenGL(window.Handle, window.Context);
    ImGui_ImplOpenGL3_Init(GLSL_VERSION);

    int exitCode = 0;
    {
        engine::Engine engine;
        zrv::GameApplication game(engine, LaunchOptionsFor(options, false));
        game.Start();

        FrontEnd frontEnd(engine, game, window.Handle);
        const double stopAfterSeconds = options.IsMinutesSet ? options.Minutes * 60.0 : -1.0;
        uint64_t last = SDL_GetPerformanceCounter();
        bool isRunning = true;
        while (isRunning && !engine.IsQuitRequested()) {
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0) {
                frontEnd.HandleEvent(event);
                if (event.type == SDL_QUIT) {
                    isRunning = false;
                } else if (event.type == SDL_WINDOWEVENT) {
                    const Uint8 what = event.window.event;
                    if (what == SDL_WINDOWEVENT_MINIMIZED || what == SDL_WINDOWEVENT_FOCUS_LOST) {
                        engine.SetApplicationPaused(true);
                    } else if (what == SDL_WINDOWEVENT_RESTORED || what == SDL_WINDOWEVENT_FOCUS_GAINED) {
                        engine.SetApplicationPaused(false);
                    }
                }
            }
            const uint64_t now = SDL_GetPerformanceCounter();
            const float dt = std::min(static_cast<float>(static_cast<double>(now - last) /
                                                         static_cast<double>(SDL_GetPerformanceFrequency())),
                                      MAX_FRAME_SECONDS);
            last = now;
            frontEnd.Frame(dt);

            // A close (or the game's own quit) still draws this last frame, so the screenshot is taken then
            // as well as after --minutes.
            if (stopAfterSeconds >= 0.0 && engine.Time() >= stopAfterSeconds) {
                isRunning = false;
            }
            if (!isRunning || engine.IsQuitRequested()) {
                if (options.ScreenshotPath) {
                    const engine::Result<void> saved =
                        SaveScreenshot(*options.ScreenshotPath, frontEnd.Width(), frontEnd.Height());
                    if (!saved) {
                        engine::Log::Error("Screenshot not written: {}", saved.Error());
                        exitCode = 1;
                    } else {
                        engine::Log::Info("Screenshot written to {}.", *options.ScreenshotPath);
                    }
                }
                isRunning = false;
            }
            SDL_GL_SwapWindow(window.Handle);
        }
        game.Shutdown();
        // Written while this process still holds the data directory.
        game.Portfolio().FinishSaves();
    }
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    return exitCode;
}

}  // namespace app
