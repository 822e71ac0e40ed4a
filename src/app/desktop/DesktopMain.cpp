#include "app/desktop/DesktopMain.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/desktop/AdDiagnosticsView.h"
#include "app/desktop/Screenshot.h"
#include "app/desktop/UiView.h"
#include "app/desktop/WorldCanvasView.h"
#include "app/desktop/WorldView.h"
#include "app/headless/CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/input/PointerInput.h"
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

// Every camera renders into the whole window.
void FitCameras(engine::Scene& scene, int width, int height, std::vector<engine::Camera*>& cameras) {
    cameras.clear();
    for (const auto& root : scene.Roots()) {
        root->GetComponentsInChildren(cameras, true);
    }
    for (engine::Camera* camera : cameras) {
        if (camera->PixelWidth() != width || camera->PixelHeight() != height) {
            camera->SetViewportSize(width, height);
        }
    }
}

// Window coordinates (top-left origin) to pointer pixels (bottom-left origin, drawable size).
engine::Vector2 ToPointer(SDL_Window* window, int x, int y) {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    return engine::PointerInput::FromTopLeft(static_cast<float>(x), static_cast<float>(y),
                                             static_cast<float>(height));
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
    // Labels are drawn at many sizes; a large outline font scales down cleanly.
    if (SDL_RWops* font = SDL_RWFromFile(UI_FONT, "rb")) {
        SDL_RWclose(font);
        ImGui::GetIO().Fonts->AddFontFromFileTTF(UI_FONT, 48.0f);
    }
    ImGui_ImplSDL2_InitForOpenGL(window.Handle, window.Context);
    ImGui_ImplOpenGL3_Init("#version 330 core");

    int exitCode = 0;
    {
        engine::Engine engine;
        zrv::GameApplication game(engine, LaunchOptionsFor(options, false));
        game.Start();

        UiView ui;
        WorldView world;
        WorldCanvasView worldCanvases;
        AdDiagnosticsView adDiagnostics;
        std::vector<engine::Camera*> cameras;
        const double stopAfterSeconds = options.IsMinutesSet ? options.Minutes * 60.0 : -1.0;
        uint64_t last = SDL_GetPerformanceCounter();
        bool isRunning = true;
        // A press that no button took goes to the pointer (taps on cars, swipes), one frame later.
        bool isWorldPress = false;
        while (isRunning && !engine.IsQuitRequested()) {
            bool hasClick = false;
            engine::Vector2 click;
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0) {
                ImGui_ImplSDL2_ProcessEvent(&event);
                if (event.type == SDL_QUIT) {
                    isRunning = false;
                } else if (event.type == SDL_WINDOWEVENT) {
                    const Uint8 what = event.window.event;
                    if (what == SDL_WINDOWEVENT_MINIMIZED || what == SDL_WINDOWEVENT_FOCUS_LOST) {
                        engine.SetApplicationPaused(true);
                    } else if (what == SDL_WINDOWEVENT_RESTORED || what == SDL_WINDOWEVENT_FOCUS_GAINED) {
                        engine.SetApplicationPaused(false);
                    }
                } else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
                    hasClick = true;
                    click = engine::Vector2(static_cast<float>(event.button.x),
                                            static_cast<float>(event.button.y));
                } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT &&
                           isWorldPress) {
                    isWorldPress = false;
                    engine.Pointer().OnPointerUp(ToPointer(window.Handle, event.button.x, event.button.y));
                } else if (event.type == SDL_MOUSEMOTION && isWorldPress) {
                    engine.Pointer().OnPointerMove(ToPointer(window.Handle, event.motion.x, event.motion.y));
                }
            }
            const uint64_t now = SDL_GetPerformanceCounter();
            const float dt = std::min(static_cast<float>(static_cast<double>(now - last) /
                                                         static_cast<double>(SDL_GetPerformanceFrequency())),
                                      MAX_FRAME_SECONDS);
            last = now;

            int width = 0;
            int height = 0;
            SDL_GL_GetDrawableSize(window.Handle, &width, &height);
            if (engine::Scene* scene = engine.ActiveScene()) {
                FitCameras(*scene, width, height, cameras);
            }
            engine.Frame(dt);

            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplSDL2_NewFrame();
            ImGui::NewFrame();
            ImDrawList& drawList = *ImGui::GetBackgroundDrawList();
            engine::Camera* worldCamera = nullptr;
            if (engine::Scene* scene = engine.ActiveScene()) {
                worldCamera = world.FindActiveCamera(*scene);
                // World-space canvases lie over the world and under the screen canvases.
                if (worldCamera != nullptr) {
                    worldCanvases.Draw(*scene, *worldCamera, drawList, height);
                }
                // The ad service's own screen lies over the game and takes the clicks while it is up.
                const bool isDiagnosticsShown = adDiagnostics.Draw(*game.Device().Ads, width, height);
                hasClick = hasClick && !isDiagnosticsShown;
                ui.Draw(*scene, drawList, width, height, hasClick ? &click : nullptr);
                // Taps count wherever they land, as on a touch screen, but a button keeps its own press;
                // a press on a window's background can start a swipe.
                if (hasClick && !ui.HasPressedButton()) {
                    isWorldPress = true;
                    engine.Pointer().OnPointerDown(
                        engine::PointerInput::FromTopLeft(click.x, click.y, static_cast<float>(height)));
                }
            }
            ImGui::Render();
            glViewport(0, 0, width, height);
            glClearColor(0.55f, 0.7f, 0.85f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            if (engine::Scene* scene = engine.ActiveScene(); scene != nullptr && worldCamera != nullptr) {
                world.Draw(*scene, *worldCamera, width, height);
            }
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

            // A close (or the game's own quit) still draws this last frame, so the screenshot is taken then
            // as well as after --minutes.
            if (stopAfterSeconds >= 0.0 && engine.Time() >= stopAfterSeconds) {
                isRunning = false;
            }
            if (!isRunning || engine.IsQuitRequested()) {
                if (options.ScreenshotPath) {
                    const engine::Result<void> saved = SaveScreenshot(*options.ScreenshotPath, width, height);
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
