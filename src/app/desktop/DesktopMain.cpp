#include "app/desktop/DesktopMain.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "app/desktop/DesktopWindow.h"
#include "app/desktop/FrameLimiter.h"
#include "app/desktop/FrameStatistics.h"
#include "app/desktop/FrontEnd.h"
#include "app/desktop/Screenshot.h"
#include "app/desktop/WindowOpener.h"
#include "app/headless/CommandLine.h"
#include "app/headless/StartTrack.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "game/GameApplication.h"
#include "portfolio/PortfolioManager.h"

namespace app {
namespace {

// A frame longer than this (a stall, a debugger) is played as this much game time.
constexpr float MAX_FRAME_SECONDS = 0.1f;
// --window opens its window this long after the main scene starts (a video needs one loaded first).
constexpr double WINDOW_DELAY_SECONDS = 2.0;
// --camera waits for the heads-up display to listen for camera changes (it starts on the first frame).
constexpr double CAMERA_DELAY_SECONDS = 0.3;

}  // namespace

int RunDesktop(const HeadlessOptions& options) {
    DesktopWindow window;
    if (!window.Open(options.WindowWidth.value_or(DesktopWindow::DEFAULT_WIDTH),
                     options.WindowHeight.value_or(DesktopWindow::DEFAULT_HEIGHT))) {
        return -1;
    }
    int exitCode = 0;
    {
        engine::Engine engine;
        zrv::GameApplication game(engine, LaunchOptionsFor(options, false));
        if (std::optional<int> startCode = ApplyStartTrack(options, game.Portfolio())) {
            return *startCode;
        }
        game.Start();

        FrontEnd frontEnd(engine, game, window.Handle(), window.Fonts());
        FrameLimiter limiter;
        FrameStatistics statistics;
        const double stopAfterSeconds = options.IsMinutesSet ? options.Minutes * 60.0 : -1.0;
        uint64_t last = SDL_GetPerformanceCounter();
        bool isRunning = true;
        std::optional<std::string> pendingWindow = options.Window;
        // 0: no camera to pick.
        int pendingCamera = options.Camera.value_or(0);
        const engine::Scene* mainScene = nullptr;
        double mainSceneStart = 0.0;
        while (isRunning && !engine.IsQuitRequested()) {
            statistics.BeginFrame();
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
            if (engine::Scene* scene = engine.ActiveScene();
                (pendingWindow || pendingCamera > 0) && scene != nullptr &&
                scene->Name() == zrv::GameApplication::MAIN_SCENE) {
                if (scene != mainScene) {
                    mainScene = scene;
                    mainSceneStart = engine.Time();
                }
                if (pendingCamera > 0 && engine.Time() - mainSceneStart >= CAMERA_DELAY_SECONDS &&
                    WindowOpener::SelectCamera(*scene, pendingCamera)) {
                    pendingCamera = 0;
                }
                if (pendingWindow && engine.Time() - mainSceneStart >= WINDOW_DELAY_SECONDS &&
                    WindowOpener::Open(*scene, *pendingWindow)) {
                    pendingWindow.reset();
                }
            }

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
            window.Present();
            statistics.EndFrame();
            // The game asks for a frame rate; without vsync the window would otherwise draw flat out.
            limiter.Wait(engine.TargetFrameRate());
        }
        game.Shutdown();
        // Written while this process still holds the data directory.
        game.Portfolio().FinishSaves();
        if (options.IsPrintingFrameStatistics) {
            std::printf("%s\n", statistics.Summary().c_str());
        }
    }
    return exitCode;
}

}  // namespace app
