#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace zrv {
class PortfolioManager;
}

namespace app {

// The one-line progress of a headless run on a terminal: game time done of the run's, how many times
// faster than real time it runs, the level and the money. Kept under the log lines (engine::Log's status
// line) and redrawn a few times a wall second; removed when it goes.
class ProgressDisplay {
  public:
    static constexpr double REDRAW_SECONDS = 0.25;

    // Draws nothing unless `isShown`: the caller shows it only when stderr is a terminal.
    ProgressDisplay(bool isShown, double runGameSeconds);
    ~ProgressDisplay();
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;

    // After every frame, with the game time done.
    void Update(double gameSeconds, zrv::PortfolioManager* portfolio);
    // Takes the line away for good (the run is over).
    void Clear();

    // "game 12:30 of 2:00:00 (10%), 214x real time, level 7, $38,9 K".
    static std::string Format(double gameSeconds, double runGameSeconds, double wallSeconds, int level,
                              const std::string& money);
    // Whether a terminal on stderr can show the line (not redirected, not a dumb terminal).
    static bool IsTerminal();

  private:
    bool _isShown;
    double _runGameSeconds;
    std::chrono::steady_clock::time_point _start;
    double _nextRedraw = 0.0;
    uint32_t _frames = 0;
};

}  // namespace app
