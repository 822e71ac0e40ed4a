#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "app/desktop/FrontEnd.h"
#include "app/desktop/UiFonts.h"
#include "app/headless/HeadlessOptions.h"
#include "app/headless/MainSceneWatch.h"
#include "app/web/FrameTimes.h"
#include "app/web/PageState.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Engine;
}

namespace zrv {
class GameApplication;
}

namespace app {

// The game in a browser page: the page's canvas with a WebGL2 context (OpenGL ES 3.0), the desktop's
// front end drawing into it, and the browser's frame callback as the main loop. The page going out of
// view is the application's pause (as a phone's background), its return the resume; while hidden the
// loop runs a few times a second on a timer, so the pause's save completes. Reminders the game schedules
// go to the page's own list. Lives until the page closes.
class WebGame {
  public:
    explicit WebGame(HeadlessOptions options);
    ~WebGame();
    WebGame(const WebGame&) = delete;
    WebGame& operator=(const WebGame&) = delete;

    // Opens the context, starts the game and hands the loop to the browser; false (with a log line) when
    // the page has no WebGL2 or asks for a track that does not exist.
    bool Start();
    // Start failed on the address's track.
    [[nodiscard]] bool HasUnknownTrack() const { return _hasUnknownTrack; }

    // The page's status and the browser test's view of the game, as JSON.
    std::string DescribeState();
    // The frame times kept so far, as JSON; `clear` starts a new measurement.
    std::string DescribeFrames(bool clear);

  private:
    static void OnFrame(void* self);
    void Frame();
    void SetHidden(bool isHidden);
    void SaveAfterPause();
    void WatchMainScene();

    HeadlessOptions _options;
    SDL_Window* _window = nullptr;
    UiFonts _fonts;
    SDL_GLContext _context = nullptr;
    std::unique_ptr<engine::Engine> _engine;
    std::unique_ptr<zrv::GameApplication> _game;
    bool _hasUnknownTrack = false;
    std::unique_ptr<FrontEnd> _frontEnd;
    FrameTimes _frames;
    double _lastFrameStart = 0.0;
    bool _isHidden = false;
    bool _isPauseSaved = false;
    MainSceneWatch _scene;
    PageState::Counters _counters;
    engine::Subscription _boosted;
    engine::Subscription _rescued;
    engine::Subscription _reminders;
};

}  // namespace app
