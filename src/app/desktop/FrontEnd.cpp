#include "app/desktop/FrontEnd.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <cfloat>
#include <chrono>

#include "app/desktop/GlApi.h"
#include "engine/core/Engine.h"
#include "engine/input/PointerInput.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/GameApplication.h"

namespace app {

FrontEnd::FrontEnd(engine::Engine& engine, zrv::GameApplication& game, SDL_Window* window)
    : _engine(engine), _game(game), _window(window) {
    SDL_GL_GetDrawableSize(_window, &_width, &_height);
}

void FrontEnd::LoadFont(const char* path) {
    // Labels are drawn at many sizes; a large outline font scales down cleanly.
    if (SDL_RWops* font = SDL_RWFromFile(path, "rb")) {
        SDL_RWclose(font);
        ImGui::GetIO().Fonts->AddFontFromFileTTF(path, 48.0f);
    }
}

engine::Vector2 FrontEnd::ToDrawable(float x, float y) const {
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(_window, &windowWidth, &windowHeight);
    if (windowWidth <= 0 || windowHeight <= 0 || _width <= 0 || _height <= 0) {
        return {x, y};
    }
    return {x * static_cast<float>(_width) / static_cast<float>(windowWidth),
            y * static_cast<float>(_height) / static_cast<float>(windowHeight)};
}

void FrontEnd::Press(engine::Vector2 topLeft) {
    _hasPress = true;
    _press = topLeft;
}

void FrontEnd::Move(engine::Vector2 topLeft) {
    if (_isWorldPress) {
        _engine.Pointer().OnPointerMove(
            engine::PointerInput::FromTopLeft(topLeft.x, topLeft.y, static_cast<float>(_height)));
    }
}

void FrontEnd::Release(engine::Vector2 topLeft) {
    if (_isWorldPress) {
        _isWorldPress = false;
        _engine.Pointer().OnPointerUp(
            engine::PointerInput::FromTopLeft(topLeft.x, topLeft.y, static_cast<float>(_height)));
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

// Every camera renders into the whole drawable.
void FrontEnd::FitCameras(int width, int height) {
    engine::Scene* scene = _engine.ActiveScene();
    if (scene == nullptr) {
        return;
    }
    _cameras.clear();
    for (const auto& root : scene->Roots()) {
        root->GetComponentsInChildren(_cameras, true);
    }
    for (engine::Camera* camera : _cameras) {
        if (camera->PixelWidth() != width || camera->PixelHeight() != height) {
            camera->SetViewportSize(width, height);
        }
    }
}

void FrontEnd::Frame(float seconds) {
    SDL_GL_GetDrawableSize(_window, &_width, &_height);
    FitCameras(_width, _height);
    const auto gameStart = std::chrono::steady_clock::now();
    _engine.Frame(seconds);
    _gameMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gameStart).count();

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The canvases are laid out in drawable pixels: ImGui works in them too, also where a window point
    // covers several pixels (a phone's screen, a high-density display).
    ImGuiIO& io = ImGui::GetIO();
    if (io.DisplaySize.x > 0.0f && io.DisplaySize.y > 0.0f) {
        const float scaleX = static_cast<float>(_width) / io.DisplaySize.x;
        const float scaleY = static_cast<float>(_height) / io.DisplaySize.y;
        if (io.MousePos.x != -FLT_MAX && io.MousePos.y != -FLT_MAX) {
            io.MousePos = ImVec2(io.MousePos.x * scaleX, io.MousePos.y * scaleY);
        }
    }
    io.DisplaySize = ImVec2(static_cast<float>(_width), static_cast<float>(_height));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    ImGui::NewFrame();
    ImDrawList& drawList = *ImGui::GetBackgroundDrawList();
    engine::Camera* worldCamera = nullptr;
    if (engine::Scene* scene = _engine.ActiveScene()) {
        worldCamera = _world.FindActiveCamera(*scene);
        // World-space canvases lie over the world and under the screen canvases.
        if (worldCamera != nullptr) {
            _worldCanvases.Draw(*scene, *worldCamera, drawList, _height);
        }
        // The ad service's own screen lies over the game and takes the presses while it is up.
        const bool isDiagnosticsShown = _adDiagnostics.Draw(*_game.Device().Ads, _width, _height);
        const bool hasPress = _hasPress && !isDiagnosticsShown;
        _ui.Draw(*scene, drawList, _width, _height, hasPress ? &_press : nullptr);
        // Taps count wherever they land, as on a touch screen, but a button keeps its own press; a press
        // on a window's background can start a swipe.
        if (hasPress && !_ui.HasPressedButton()) {
            _isWorldPress = true;
            _engine.Pointer().OnPointerDown(
                engine::PointerInput::FromTopLeft(_press.x, _press.y, static_cast<float>(_height)));
        }
    }
    _hasPress = false;
    ImGui::Render();
    glViewport(0, 0, _width, _height);
    glClearColor(0.55f, 0.7f, 0.85f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (engine::Scene* scene = _engine.ActiveScene(); scene != nullptr && worldCamera != nullptr) {
        _world.Draw(*scene, *worldCamera, _width, _height);
    }
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace app
