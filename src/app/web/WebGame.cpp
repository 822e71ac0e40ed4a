#include "app/web/WebGame.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>

#include "app/desktop/GlApi.h"
#include "app/headless/CommandLine.h"
#include "app/headless/StartTrack.h"
#include "common/Signals.h"
#include "engine/core/Engine.h"
#include "engine/device/FileNotificationService.h"
#include "engine/device/LocalDateTime.h"
#include "engine/device/LocalNotification.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/signals/SignalBus.h"
#include "game/GameApplication.h"
#include "portfolio/PortfolioManager.h"
#include "world/VehicleSignals.h"

namespace app {
namespace {

// A frame longer than this (a stall, a tab coming back) is played as this much game time.
constexpr double MAX_FRAME_SECONDS = 0.1;
// While the page is out of view the loop only lets the pause's save and the storage copy finish.
constexpr int HIDDEN_FRAME_MS = 250;
constexpr const char* UI_FONT = "/fonts/DejaVuSans.ttf";
constexpr const char* UI_BOLD_FONT = "/fonts/DejaVuSans-Bold.ttf";

}  // namespace

WebGame::WebGame(HeadlessOptions options) : _options(std::move(options)) {}

WebGame::~WebGame() {
    emscripten_cancel_main_loop();
    if (_game) {
        _game->Shutdown();
    }
    _frontEnd.reset();
    _game.reset();
    _engine.reset();
    if (_context != nullptr) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        SDL_GL_DeleteContext(_context);
    }
    if (_window != nullptr) {
        SDL_DestroyWindow(_window);
    }
}

bool WebGame::Start() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        engine::Log::Error("Cannot start the video system: {}", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The page's style sizes the canvas; it is drawn at the screen's own pixel density.
    _window = SDL_CreateWindow("Zorvane", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 540, 960,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (_window == nullptr) {
        engine::Log::Error("Cannot make the game's canvas: {}", SDL_GetError());
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (_context == nullptr) {
        engine::Log::Error("This browser gives no WebGL2 context: {}", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(_window, _context);
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    _fonts = UiFonts::Load(UI_FONT, UI_BOLD_FONT);
    ImGui_ImplSDL2_InitForOpenGL(_window, _context);
    ImGui_ImplOpenGL3_Init(GLSL_VERSION);

    _engine = std::make_unique<engine::Engine>();
    _game = std::make_unique<zrv::GameApplication>(*_engine, LaunchOptionsFor(_options, false));
    if (ApplyStartTrack(_options, _game->Portfolio())) {
        _hasUnknownTrack = true;
        return false;
    }
    if (auto* notifications =
            dynamic_cast<engine::FileNotificationService*>(_game->Device().Notifications.get())) {
        _reminders = notifications->AddScheduledListener([](const engine::LocalNotification& reminder) {
            const std::string deliverAt = reminder.DeliveryTime()
                                              ? engine::LocalDateTime::Format(*reminder.DeliveryTime())
                                              : std::string();
            EM_ASM(
                {
                    if (Module.onReminderScheduled) {
                        Module.onReminderScheduled(UTF8ToString($0), UTF8ToString($1));
                    }
                },
                deliverAt.c_str(), reminder.Body().c_str());
        });
    }
    _game->Start();
    _frontEnd = std::make_unique<FrontEnd>(*_engine, *_game, _window, _fonts);

    emscripten_set_visibilitychange_callback(
        this, EM_FALSE, [](int, const EmscriptenVisibilityChangeEvent* event, void* user) -> EM_BOOL {
            static_cast<WebGame*>(user)->SetHidden(event->hidden != 0);
            return EM_FALSE;
        });
    _lastFrameStart = emscripten_get_now();
    emscripten_set_main_loop_arg(&WebGame::OnFrame, this, 0, EM_FALSE);
    EM_ASM({
        if (Module.onGameStarted) {
            Module.onGameStarted();
        }
    });
    return true;
}

void WebGame::OnFrame(void* self) {
    static_cast<WebGame*>(self)->Frame();
}

void WebGame::Frame() {
    const double start = emscripten_get_now();
    const double interval = start - _lastFrameStart;
    _lastFrameStart = start;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        _frontEnd->HandleEvent(event);
    }
    WatchMainScene();
    const float seconds = static_cast<float>(std::min(interval / 1000.0, MAX_FRAME_SECONDS));
    _frontEnd->Frame(seconds);
    SDL_GL_SwapWindow(_window);
    if (_isHidden) {
        SaveAfterPause();
    }
    if (!_isHidden) {
        _frames.Add(emscripten_get_now() - start, _frontEnd->GameMilliseconds(), interval);
    }
}

void WebGame::SetHidden(bool isHidden) {
    if (isHidden == _isHidden) {
        return;
    }
    _isHidden = isHidden;
    engine::Log::Info(isHidden ? "The page went out of view: the game pauses."
                               : "The page is back in view: the game resumes.");
    _engine->SetApplicationPaused(isHidden);
    _isPauseSaved = false;
    if (isHidden) {
        emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, HIDDEN_FRAME_MS);
    } else {
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
        _lastFrameStart = emscripten_get_now();
    }
}

// Going to the background saves at once, and the offline moment noted after that save asks for another,
// which a paused game would only write when it comes back: a page may be closed before that. As a phone
// lets the save of going offline finish in the background, the latest state is written once the first
// save is done. Before the main scene there is nothing to save.
void WebGame::SaveAfterPause() {
    const engine::Scene* scene = _engine->ActiveScene();
    if (_isPauseSaved || scene == nullptr || scene->Name() != zrv::GameApplication::MAIN_SCENE) {
        return;
    }
    zrv::PortfolioManager& portfolio = _game->Portfolio();
    if (!portfolio.IsSaving()) {
        portfolio.Save();
        _isPauseSaved = true;
    }
}

// Counts the taps' boosts and rescues of whichever main scene runs (a reset builds a new one).
void WebGame::WatchMainScene() {
    bool isNew = false;
    engine::Container* container = _scene.Check(_engine->ActiveScene(), isNew);
    if (!isNew || container == nullptr) {
        return;
    }
    _boosted.Dispose();
    _rescued.Dispose();
    if (engine::SignalBus* bus = container->TryResolve<engine::SignalBus>()) {
        _boosted = bus->SubscribeNoArgs<zrv::VehicleBoostedSignal>([this] { ++_counters.Boosts; });
        _rescued = bus->SubscribeNoArgs<zrv::VehicleRescuedSignal>([this] { ++_counters.Rescues; });
    }
}

std::string WebGame::DescribeState() {
    return PageState::Describe(*_engine, *_game, _frontEnd->Width(), _frontEnd->Height(), _counters).dump();
}

std::string WebGame::DescribeFrames(bool clear) {
    const FrameTimes::Summary summary = _frames.Summarize();
    if (clear) {
        _frames.Clear();
    }
    return nlohmann::ordered_json{
        {"frames", summary.Frames},           {"mean_work_ms", summary.MeanWorkMs},
        {"p95_work_ms", summary.P95WorkMs},   {"max_work_ms", summary.MaxWorkMs},
        {"mean_game_ms", summary.MeanGameMs}, {"mean_interval_ms", summary.MeanIntervalMs}}
        .dump();
}

}  // namespace app
