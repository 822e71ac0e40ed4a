/*
 * Brings up SDL video, a window, an OpenGL context and ImGui in that order, and takes them down
 * again in the destructor. Each finished step of Open leaves a mark, a flag or a non-null pointer,
 * and the destructor reads those marks, so Open may stop halfway and the object still cleans up.
 * Drawing and the event loop belong to the caller, which ends a frame with Present.
 */
#include "app/desktop/DesktopWindow.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <cstdio>

#include "app/desktop/GlApi.h"

namespace app {
namespace {

constexpr const char* REGULAR_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace

DesktopWindow::~DesktopWindow() {
    if (_isImGuiStarted) {
        // The backends go while the GL context still exists, because the OpenGL one deletes its
        // own GL objects here.
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    if (_context != nullptr) {
        SDL_GL_DeleteContext(_context);
    }
    if (_window != nullptr) {
        SDL_DestroyWindow(_window);
    }
    if (_isVideoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool DesktopWindow::Open(int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "zorvane: cannot start the video system: %s\n", SDL_GetError());
        return false;
    }
    _isVideoStarted = true;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    _window = SDL_CreateWindow("Zorvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (_window == nullptr) {
        std::fprintf(stderr, "zorvane: cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (_context == nullptr) {
        std::fprintf(stderr, "zorvane: cannot create an OpenGL 3.3 context: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(_window, _context);
    // Vsync where the display offers it; the frame limiter caps the rate either way.
    SDL_GL_SetSwapInterval(1);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    _isImGuiStarted = true;
    // Null keeps ImGui from writing its imgui.ini settings file.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    // The fonts must be in the atlas before the renderer backend uploads it as a texture.
    _fonts = UiFonts::Load(REGULAR_FONT, BOLD_FONT);
    ImGui_ImplSDL2_InitForOpenGL(_window, _context);
    ImGui_ImplOpenGL3_Init(GLSL_VERSION);
    return true;
}

void DesktopWindow::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(_window, &width, &height);
}

void DesktopWindow::Present() {
    SDL_GL_SwapWindow(_window);
}

}  // namespace app
