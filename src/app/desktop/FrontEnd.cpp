/*
 * Turns SDL events and elapsed seconds into one drawn frame of the game. HandleEvent runs first
 * for the frame's events: it tracks one pointer and stores a press in _press, which Frame then
 * offers to the video, the ad screen and the canvases before the world gets it. Frame also fits
 * the viewport and the cameras, runs the engine, fills ImGui's draw lists, and last paints the
 * world and those lists with OpenGL. Moves and releases reach the engine only while _isWorldPress
 * is set, that is, after the world got the press.
 */
#include "app/desktop/FrontEnd.h"

#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cfloat>
#include <chrono>

#include "app/desktop/GlApi.h"
#include "engine/core/Engine.h"
#include "engine/input/PointerInput.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/GameApplication.h"

namespace app {
namespace {

// The bars beside a letterboxed game.
constexpr float BAR_COLOR[3] = {0.05f, 0.06f, 0.08f};

}  // namespace

// Members are built in header order, so _thumbnails must stay declared before _sprites, and _text,
// _sprites and _uiEffects before _ui.
FrontEnd::FrontEnd(engine::Engine& engine, zrv::GameApplication& game, SDL_Window* window,
                   const UiFonts& fonts)
    : _engine(engine),
      _game(game),
      _window(window),
      _text(fonts),
      _sprites(fonts, _thumbnails),
      _ui(_text, _sprites, &_uiEffects),
      _worldCanvases(_text),
      _video(_text) {
    SDL_GL_GetDrawableSize(_window, &_width, &_height);
    _viewport = GameViewport::Fit(_width, _height);
    _thumbnails.Load();
}

FrontEnd::~FrontEnd() = default;

engine::Vector2 FrontEnd::ToDrawable(float x, float y) const {
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(_window, &windowWidth, &windowHeight);
    // A window size of zero would divide by zero, so the point passes unchanged. Otherwise a
    // 540-point window with 1080 drawable pixels turns x = 270 into 540.
    if (windowWidth <= 0 || windowHeight <= 0 || _width <= 0 || _height <= 0) {
        return {x, y};
    }
    return {x * static_cast<float>(_width) / static_cast<float>(windowWidth),
            y * static_cast<float>(_height) / static_cast<float>(windowHeight)};
}

engine::Vector2 FrontEnd::ToPointer(engine::Vector2 topLeft) const {
    // In a 1000 x 960 window the viewport is 540 wide and starts at x = 230, so a press at x = 500
    // becomes 270.
    return engine::PointerInput::FromTopLeft(topLeft.x - static_cast<float>(_viewport.X),
                                             topLeft.y - static_cast<float>(_viewport.Y),
                                             static_cast<float>(_viewport.Height));
}

void FrontEnd::Press(engine::Vector2 topLeft) {
    // The first press since the last frame wins; later ones are dropped until Frame clears it.
    if (!_press) {
        _press = ImVec2(topLeft.x, topLeft.y);
    }
}

void FrontEnd::Move(engine::Vector2 topLeft) {
    if (_isWorldPress) {
        _engine.Pointer().OnPointerMove(ToPointer(topLeft));
    }
}

void FrontEnd::Release(engine::Vector2 topLeft) {
    if (_isWorldPress) {
        _isWorldPress = false;
        _engine.Pointer().OnPointerUp(ToPointer(topLeft));
    }
}

void FrontEnd::HandleEvent(const SDL_Event& event) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    const float width = static_cast<float>(_width);
    const float height = static_cast<float>(_height);
    // Fingers SDL makes from the mouse would press twice.
    if ((event.type == SDL_FINGERDOWN || event.type == SDL_FINGERMOTION || event.type == SDL_FINGERUP) &&
        event.tfinger.touchId == SDL_MOUSE_TOUCHID) {
        return;
    }
    switch (event.type) {
        // A finger is the pointer itself; the mouse events SDL makes from it are left out.
        case SDL_FINGERDOWN:
            if (!_hasFinger) {
                _hasFinger = true;
                _finger = event.tfinger.fingerId;
                // SDL gives finger positions as fractions of the window, so 0.5 on a 1080-pixel
                // width is 540; mouse positions are in window points and go through ToDrawable
                // instead.
                Press({event.tfinger.x * width, event.tfinger.y * height});
            }
            break;
        case SDL_FINGERMOTION:
            if (_hasFinger && event.tfinger.fingerId == _finger) {
                Move({event.tfinger.x * width, event.tfinger.y * height});
            }
            break;
        case SDL_FINGERUP:
            if (_hasFinger && event.tfinger.fingerId == _finger) {
                _hasFinger = false;
                Release({event.tfinger.x * width, event.tfinger.y * height});
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                Press(ToDrawable(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                Release(ToDrawable(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                Move(ToDrawable(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            }
            break;
        default:
            break;
    }
}

// Every camera renders into the game's viewport, framed for its shape.
void FrontEnd::FitCameras(engine::Scene& scene) {
    _cameras.clear();
    for (const auto& root : scene.Roots()) {
        root->GetComponentsInChildren(_cameras, true);
    }
    for (engine::Camera* camera : _cameras) {
        if (camera->PixelWidth() != _viewport.Width || camera->PixelHeight() != _viewport.Height) {
            camera->SetViewportSize(_viewport.Width, _viewport.Height);
        }
    }
    _framing.Apply(scene,
                   static_cast<float>(_viewport.Width) / static_cast<float>(std::max(1, _viewport.Height)));
}

void FrontEnd::Frame(float seconds) {
    SDL_GL_GetDrawableSize(_window, &_width, &_height);
    _viewport = GameViewport::Fit(_width, _height);
    // Without a drawable area the engine still advances but nothing is drawn, and the waiting
    // press is dropped so that it cannot land in a later frame.
    if (_viewport.Width <= 0 || _viewport.Height <= 0) {
        _press.reset();
        _engine.Frame(seconds);
        return;
    }
    // Cameras are fitted before the engine's frame, so that frame already runs with the new
    // viewport size.
    if (engine::Scene* scene = _engine.ActiveScene()) {
        FitCameras(*scene);
    }
    const auto gameStart = std::chrono::steady_clock::now();
    _engine.Frame(seconds);
    _gameMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gameStart).count();
    // A paused application freezes the effects and the time handed to the world's drawing, while
    // _wallTime, which the canvases get, runs on.
    const float gameSeconds = _engine.IsApplicationPaused() ? 0.0f : seconds;
    _wallTime += seconds;
    _uiEffects.Update(gameSeconds);

    // Both backends must start their frame before ImGui::NewFrame; the SDL one fills in the
    // display size that is rewritten below.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The canvases are laid out in drawable pixels: ImGui works in them too, also where a window point
    // covers several pixels (a phone's screen, a high-density display).
    ImGuiIO& io = ImGui::GetIO();
    if (io.DisplaySize.x > 0.0f && io.DisplaySize.y > 0.0f) {
        const float scaleX = static_cast<float>(_width) / io.DisplaySize.x;
        const float scaleY = static_cast<float>(_height) / io.DisplaySize.y;
        // -FLT_MAX is ImGui's mark for no mouse position and must not be scaled.
        if (io.MousePos.x != -FLT_MAX && io.MousePos.y != -FLT_MAX) {
            io.MousePos = ImVec2(io.MousePos.x * scaleX, io.MousePos.y * scaleY);
        }
    }
    io.DisplaySize = ImVec2(static_cast<float>(_width), static_cast<float>(_height));
    // DisplaySize is in pixels already, so a scale other than 1 would enlarge it a second time.
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    ImGui::NewFrame();
    ImDrawList& drawList = *ImGui::GetBackgroundDrawList();
    const ImVec2 viewMin(static_cast<float>(_viewport.X), static_cast<float>(_viewport.Y));
    const ImVec2 viewMax(static_cast<float>(_viewport.X + _viewport.Width),
                         static_cast<float>(_viewport.Y + _viewport.Height));
    drawList.PushClipRect(viewMin, viewMax, false);
    // Taken out of _press here, so a press is judged in one frame only.
    const std::optional<ImVec2> press = _press;
    _press.reset();
    const bool isPressInGame = press && _viewport.Contains(press->x, press->y);
    engine::Camera* worldCamera = nullptr;
    // Asked for again, since the engine's frame may have changed the active scene.
    if (engine::Scene* scene = _engine.ActiveScene()) {
        worldCamera = _world.FindActiveCamera(*scene);
        // World-space canvases lie over the world and under the screen canvases.
        if (worldCamera != nullptr) {
            _worldCanvases.Draw(*scene, *worldCamera, drawList, _viewport);
        }
        // Starts as taken when no press lies in the game, which also guarantees that press holds a
        // value wherever it is dereferenced below.
        bool isPressTaken = !isPressInGame;
        // The stand-in video and the ad service's own screen lie over the game and take the presses.
        ImDrawList& overlay = *ImGui::GetForegroundDrawList();
        overlay.PushClipRect(viewMin, viewMax, false);
        if (_video.Draw(*_game.Device().Ads, overlay, _viewport, isPressInGame ? &*press : nullptr,
                        _engine.Time())) {
            isPressTaken = true;
        }
        overlay.PopClipRect();
        if (_adDiagnostics.Draw(*_game.Device().Ads, _viewport)) {
            isPressTaken = true;
        }
        _ui.Draw(*scene, drawList, _viewport, isPressTaken ? nullptr : &*press, _wallTime);
        // Taps count wherever they land, as on a touch screen, but a button keeps its own press; a press on
        // a window's background can start a swipe.
        if (!isPressTaken && !_ui.HasPressedButton()) {
            _isWorldPress = true;
            _engine.Pointer().OnPointerDown(ToPointer({press->x, press->y}));
        }
    }
    if (isPressInGame) {
        // A press inside the game is added even when a button took it. The second argument is 1.0
        // for a viewport 540 pixels wide and 2.0 for 1080.
        _taps.Add(*press, static_cast<float>(_viewport.Width) / 1080.0f * 2.0f);
    }
    drawList.PopClipRect();
    ImDrawList& foreground = *ImGui::GetForegroundDrawList();
    foreground.PushClipRect(viewMin, viewMax, false);
    _taps.Draw(foreground, seconds);
    foreground.PopClipRect();
    // Only closes the draw lists; their GL drawing comes last, so the canvases end up over the
    // world.
    ImGui::Render();

    // glClear obeys the scissor, so it is off to paint the bars and clear all depth, then on to
    // limit the second colour to the viewport.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, _width, _height);
    glClearColor(BAR_COLOR[0], BAR_COLOR[1], BAR_COLOR[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // OpenGL counts y from the bottom. A 540 x 1501 window has a viewport with Y = 120 and Height
    // = 1260, so its bottom is 1501 - 1380 = 121.
    const int viewportBottom = _height - (_viewport.Y + _viewport.Height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(_viewport.X, viewportBottom, _viewport.Width, _viewport.Height);
    glClearColor(0.55f, 0.7f, 0.85f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (engine::Scene* scene = _engine.ActiveScene(); scene != nullptr && worldCamera != nullptr) {
        _world.Draw(*scene, *worldCamera, _viewport.X, viewportBottom, _viewport.Width, _viewport.Height,
                    gameSeconds);
    }
    // ImGui's lists are laid out over the whole window, so scissor and viewport go back to it
    // after the world's drawing.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, _width, _height);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace app
