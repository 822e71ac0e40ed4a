#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace zrv {
class GameApplication;
}

namespace app {

// What the page shows beside the canvas and what the browser test reads: the running scene, whether the
// application is paused, the game's report (money, level, location, vehicles, upgrade levels), where the
// current track's cars and the four upgrade buttons (with their prices) are on the canvas (drawable
// pixels, origin top-left), what a finish-line crossing pays, and how far the saves have reached the
// browser's storage.
class PageState {
  public:
    struct Counters {
        uint64_t Boosts = 0;
        uint64_t Rescues = 0;
    };

    static nlohmann::ordered_json Describe(engine::Engine& engine, const zrv::GameApplication& game,
                                           int drawableWidth, int drawableHeight, const Counters& counters);
};

}  // namespace app
