/*
 * Runs one desktop frame from input to pixels. HandleEvent stores a left click and forwards the
 * moves and release of a press the game already holds; Frame fits the viewport and cameras,
 * advances the engine, then offers the click to the video, the ad diagnostics, the widgets and
 * last the world. ImGui's lists are recorded first but rendered after the 3D world, so the
 * canvases end up on top of it. Events should be handled before the Frame that is to see them.
 */
#include "app/desktop/DesktopFrontEnd.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>

#include "app/desktop/DesktopWindow.h"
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

// Members are built in the header's order, so the painters and effects given to _ui must stay
// declared before it.
DesktopFrontEnd::DesktopFrontEnd(engine::Engine& engine, zrv::GameApplication& game, DesktopWindow& window)
    : _engine(engine),
      _game(game),
      _window(window),
      _text(window.Fonts()),
      _sprites(window.Fonts(), _thumbnails),
      _ui(_text, _sprites, &_uiEffects),
      _worldCanvases(_text),
      _video(_text) {
    _thumbnails.Load();
}

DesktopFrontEnd::~DesktopFrontEnd() = default;

engine::Vector2 DesktopFrontEnd::ToPointer(float x, float y) const {
    // Window pixels (top-left origin) to the game's screen pixels (bottom-left of the viewport).
    return engine::PointerInput::FromTopLeft(x - static_cast<float>(_viewport.X),
                                             y - static_cast<float>(_viewport.Y),
                                             static_cast<float>(_viewport.Height));
}

// Replaces a click still waiting, whereas a mouse press in HandleEvent leaves the waiting one in
// place.
void DesktopFrontEnd::Click(float x, float y) {
    _click = ImVec2(x, y);
}

void DesktopFrontEnd::HandleEvent(const SDL_Event& event) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    // Mouse positions come in window units; the drawable may be larger on a high-density screen.
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(_window.Handle(), &windowWidth, &windowHeight);
    int drawableWidth = 0;
    int drawableHeight = 0;
    _window.DrawableSize(drawableWidth, drawableHeight);
    // A window 800 units wide with a 1600-pixel drawable gives 2, so a press at 100 lands on pixel
    // 200. A zero width falls back to 1 instead of dividing by it.
    const float density =
        windowWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth) : 1.0f;
    if (event.type == SDL_QUIT) {
        _isCloseRequested = true;
    } else if (event.type == SDL_WINDOWEVENT) {
        const Uint8 what = event.window.event;
        if (what == SDL_WINDOWEVENT_MINIMIZED || what == SDL_WINDOWEVENT_FOCUS_LOST) {
            _engine.SetApplicationPaused(true);
        } else if (what == SDL_WINDOWEVENT_RESTORED || what == SDL_WINDOWEVENT_FOCUS_GAINED) {
            _engine.SetApplicationPaused(false);
        }
    } else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
        // One click is kept per frame; later presses are dropped until Frame has taken it.
        if (!_click) {
            _click = ImVec2(static_cast<float>(event.button.x) * density,
                            static_cast<float>(event.button.y) * density);
        }
    } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT && _isWorldPress) {
        // Only a press that went to the world gets its release passed on, so letting go of a
        // button sends the game no stray pointer-up.
        _isWorldPress = false;
        _engine.Pointer().OnPointerUp(ToPointer(static_cast<float>(event.button.x) * density,
                                                static_cast<float>(event.button.y) * density));
    } else if (event.type == SDL_MOUSEMOTION && _isWorldPress) {
        _engine.Pointer().OnPointerMove(ToPointer(static_cast<float>(event.motion.x) * density,
                                                  static_cast<float>(event.motion.y) * density));
    }
}

void DesktopFrontEnd::FitCameras(engine::Scene& scene) {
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

void DesktopFrontEnd::Frame(float dt) {
    int width = 0;
    int height = 0;
    _window.DrawableSize(width, height);
    _viewport = GameViewport::Fit(width, height);
    // With no area to draw in, the game still advances, but the click is dropped so that it cannot
    // fire once the window has a size again.
    if (_viewport.Width <= 0 || _viewport.Height <= 0) {
        _click.reset();
        _engine.Frame(dt);
        return;
    }
    // Cameras are fitted before the engine's frame, so game code running in it already meets the
    // new viewport size.
    if (engine::Scene* scene = _engine.ActiveScene()) {
        FitCameras(*scene);
    }
    _engine.Frame(dt);
    // A paused game freezes the effects and the world view, while _wallTime and the tap marks run
    // on with the real dt.
    const float gameDt = _engine.IsApplicationPaused() ? 0.0f : dt;
    _wallTime += dt;
    _uiEffects.Update(gameDt);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // Everything is drawn in drawable pixels, also on a high-density screen.
    ImGuiIO& io = ImGui::GetIO();
    // Set after the SDL backend's NewFrame, which writes its own sizes in window units, and before
    // ImGui::NewFrame, which reads them.
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    ImGui::NewFrame();
    ImDrawList& drawList = *ImGui::GetBackgroundDrawList();
    const ImVec2 viewMin(static_cast<float>(_viewport.X), static_cast<float>(_viewport.Y));
    const ImVec2 viewMax(static_cast<float>(_viewport.X + _viewport.Width),
                         static_cast<float>(_viewport.Y + _viewport.Height));
    drawList.PushClipRect(viewMin, viewMax, false);
    // Taken out of the member at once, so a click acts in one frame only.
    const std::optional<ImVec2> click = _click;
    _click.reset();
    const bool isClickInGame = click && _viewport.Contains(click->x, click->y);
    engine::Camera* worldCamera = nullptr;
    if (engine::Scene* scene = _engine.ActiveScene()) {
        worldCamera = _world.FindActiveCamera(*scene);
        // World-space canvases lie over the world and under the screen canvases.
        if (worldCamera != nullptr) {
            _worldCanvases.Draw(*scene, *worldCamera, drawList, _viewport);
        }
        // Starts true when there is no click or it fell on the bars, so the later uses of click
        // are reached only when it holds a value.
        bool isClickTaken = !isClickInGame;
        // The stand-in video and the ad service's own screen lie over the game and take the clicks.
        ImDrawList& overlay = *ImGui::GetForegroundDrawList();
        overlay.PushClipRect(viewMin, viewMax, false);
        // The overlays are asked before the widgets because they can take the click; the
        // foreground list still puts the video above the canvases.
        if (_video.Draw(*_game.Device().Ads, overlay, _viewport, isClickInGame ? &*click : nullptr,
                        _engine.Time())) {
            isClickTaken = true;
        }
        overlay.PopClipRect();
        if (_adDiagnostics.Draw(*_game.Device().Ads, _viewport)) {
            isClickTaken = true;
        }
        _ui.Draw(*scene, drawList, _viewport, isClickTaken ? nullptr : &*click, _wallTime);
        // Taps count wherever they land, as on a touch screen, but a button keeps its own press; a press on
        // a window's background can start a swipe.
        if (!isClickTaken && !_ui.HasPressedButton()) {
            _isWorldPress = true;
            _engine.Pointer().OnPointerDown(ToPointer(click->x, click->y));
        }
    }
    if (isClickInGame) {
        // The scale is 2 for a viewport 1080 pixels wide and 1 for 540.
        _taps.Add(*click, static_cast<float>(_viewport.Width) / 1080.0f * 2.0f);
    }
    drawList.PopClipRect();
    ImDrawList& foreground = *ImGui::GetForegroundDrawList();
    foreground.PushClipRect(viewMin, viewMax, false);
    _taps.Draw(foreground, dt);
    foreground.PopClipRect();
    // This only closes the draw lists; their OpenGL calls come at the end of the function, over
    // the world.
    ImGui::Render();

    // glClear obeys the scissor box, so the test is off here to let the bar colour reach the whole
    // window.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glClearColor(BAR_COLOR[0], BAR_COLOR[1], BAR_COLOR[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // OpenGL counts rows from the bottom: a height of 1000 with Y 20 and Height 900 gives 80.
    const int viewportBottom = height - (_viewport.Y + _viewport.Height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(_viewport.X, viewportBottom, _viewport.Width, _viewport.Height);
    glClearColor(0.55f, 0.7f, 0.85f, 1.0f);
    // Colour alone is enough, as the depth of the whole buffer was cleared above.
    glClear(GL_COLOR_BUFFER_BIT);
    if (engine::Scene* scene = _engine.ActiveScene(); scene != nullptr && worldCamera != nullptr) {
        _world.Draw(*scene, *worldCamera, _viewport.X, viewportBottom, _viewport.Width, _viewport.Height,
                    gameDt);
    }
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace app
