#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/DesktopWindow.h"
#include "app/desktop/FrontEnd.h"
#include "desktop/Frame.h"
#include "engine/core/Engine.h"
#include "game/GameApplication.h"
#include "support/TempDirectory.h"

namespace desktop_test {

// The real game in a real window in this process (needs a display; the test script gives a virtual one),
// run frame by frame at a fixed step so a test sees the same game every time: its own data directory, the
// start track and cars level of the command line, no minimum loading time.
class DesktopSession {
  public:
    struct Options {
        std::optional<std::string> Location;
        std::optional<int> CarsLevel;
        int Width = app::DesktopWindow::DEFAULT_WIDTH;
        int Height = app::DesktopWindow::DEFAULT_HEIGHT;
    };

    static bool HasDisplay();
    // Keeps the software GL driver loaded to the end of the process, so the leak checker can still name it
    // (and the suppressions apply) when it reports what the driver keeps.
    static void PinGlDriver();

    explicit DesktopSession(const Options& options);
    ~DesktopSession();

    bool IsOpen() const { return _frontEnd != nullptr; }
    // Frames of `dt` for `seconds` of game time (physics keeps its own fixed step; fewer frames only mean
    // less drawing, which keeps the tests quick on a software renderer).
    void Run(float seconds, float dt = 0.1f);
    // Frames until the main scene runs (false after `maxFrames`).
    bool RunUntilMainScene(int maxFrames = 120);
    // One frame, read back before it is shown.
    Frame Capture(float dt = 1.0f / 30.0f);

    engine::Engine& Engine() { return *_engine; }
    engine::Scene& Scene() { return *_engine->ActiveScene(); }
    app::FrontEnd& FrontEnd() { return *_frontEnd; }

  private:
    void Step(float dt);

    support::TempDirectory _directory;
    app::DesktopWindow _window;
    std::unique_ptr<engine::Engine> _engine;
    std::unique_ptr<zrv::GameApplication> _game;
    std::unique_ptr<app::FrontEnd> _frontEnd;
};

}  // namespace desktop_test
