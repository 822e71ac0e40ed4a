#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace zrv {

// The game as a whole, for a front end: registers the two scenes ("Loading" first, then "Main"), starts
// the loading scene, and shuts the game down (quit notice, last save written). The desktop and the
// headless front ends both drive it the same way; only the clock differs.
class GameApplication {
  public:
    static constexpr const char* LOADING_SCENE = "Loading";
    static constexpr const char* MAIN_SCENE = "Main";

    explicit GameApplication(engine::Engine& engine);
    ~GameApplication();
    GameApplication(const GameApplication&) = delete;
    GameApplication& operator=(const GameApplication&) = delete;

    void Start();
    // Delivers the quit notice and waits for the save it causes.
    void Shutdown();
    // The game's part of a run report.
    void FillReport(nlohmann::ordered_json& report) const;

  private:
    engine::Engine& _engine;
    bool _isShutDown = false;
};

}  // namespace zrv
