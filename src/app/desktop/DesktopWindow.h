#pragma once

#include "app/desktop/UiFonts.h"

struct SDL_Window;

namespace app {

// The SDL window with its OpenGL 3.3 core context and ImGui (SDL2 and OpenGL 3 backends) with the game's
// fonts. Closes everything it opened, in reverse order.
class DesktopWindow {
  public:
    // A phone held upright, at half size.
    static constexpr int DEFAULT_WIDTH = 540;
    static constexpr int DEFAULT_HEIGHT = 960;
    // Glyphs are rasterised at this size and scaled for smaller labels.
    static constexpr float FONT_PIXELS = 64.0f;

    DesktopWindow() = default;
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // False, with a message on stderr, when no window or context can be made.
    bool Open(int width, int height);

    SDL_Window* Handle() const { return _window; }
    const UiFonts& Fonts() const { return _fonts; }
    // The size of the drawable area in pixels.
    void DrawableSize(int& width, int& height) const;
    void Present();

  private:
    void LoadFonts();

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _isVideoStarted = false;
    bool _isImGuiStarted = false;
    UiFonts _fonts;
};

}  // namespace app
