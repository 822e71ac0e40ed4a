#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace zrv {
class AbstractUiElement;
}

namespace app {

// A player for balance runs: twice a game second it answers every open window (the video offer when a
// video is ready, otherwise the close button), levels up when the bar is full and buys the cheapest
// upgrade it can afford within the balance's maxima, as a player tapping the HUD would. Taps no car.
class HeadlessAutoplay {
  public:
    static constexpr double INTERVAL_SECONDS = 0.5;

    explicit HeadlessAutoplay(engine::Engine& engine) : _engine(engine) {}

    // Called after every frame.
    void Update();
    void FillReport(nlohmann::ordered_json& report) const;

  private:
    bool AnswerWindows();
    void LevelUpOrUpgrade();
    static bool Press(const zrv::AbstractUiElement& element, const char* path);

    engine::Engine& _engine;
    double _nextTime = 0.0;
    uint64_t _levelUps = 0;
    uint64_t _upgrades = 0;
    uint64_t _videosAccepted = 0;
    uint64_t _windowsClosed = 0;
};

}  // namespace app
