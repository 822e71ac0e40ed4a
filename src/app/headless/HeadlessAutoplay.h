#pragma once

#include "app/headless/MainSceneWatch.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "app/headless/AutoplayCounters.h"
#include "app/headless/AutoplayPolicy.h"
#include "app/headless/HudPlayer.h"
#include "app/headless/VehicleTapper.h"
#include "engine/EngineFwd.h"
#include "engine/reactive/Subscription.h"

namespace zrv {
class AbstractUiElement;
class GlobalMapWindow;
class PortfolioManager;
class UiManager;
}  // namespace zrv

namespace app {

// A player for headless runs. It acts only as a player can: pointer taps on the racing view (VehicleTapper:
// stuck cars are rescued, moving ones boosted now and then) and presses of the buttons the game shows,
// found by their paths: every window is answered (the video offer taken when a video comes within a few
// seconds), then the heads-up display is played (HudPlayer). It looks at the scene to decide.
class HeadlessAutoplay {
  public:
    // Buttons are pressed at most this often, as a player's hand would.
    static constexpr double PRESS_INTERVAL_SECONDS = 0.5;
    // The racing view is looked at this often.
    static constexpr double LOOK_INTERVAL_SECONDS = 0.1;
    // A window with a video offer is given this long for its video to load before it is closed.
    static constexpr double VIDEO_WAIT_SECONDS = 3.0;
    // Money, level and track go into the report's timeline this often (game time).
    static constexpr double SAMPLE_INTERVAL_SECONDS = 600.0;

    HeadlessAutoplay(engine::Engine& engine, AutoplayPolicy policy, uint64_t seed);

    // Called after every frame.
    void Update();
    void FillReport(nlohmann::ordered_json& report) const;

  private:
    // The scene's container when the main scene runs (attaching to a new one), else null.
    engine::Container* MainSceneContainer();
    void Attach(engine::Container& container);
    void Look(engine::Container& container);
    void Sample(engine::Container& container);
    void Act(engine::Container& container);
    [[nodiscard]] bool AnswerWindows(zrv::UiManager& ui, const zrv::PortfolioManager& portfolio);
    // Takes `window`'s video button once it can be pressed, or closes it after the wait.
    [[nodiscard]] bool Answer(const zrv::AbstractUiElement* window, const char* video, const char* close);
    // On the map: the go-to button of a track open and never visited, else the close button.
    void ChooseLocation(const zrv::GlobalMapWindow& map, const zrv::PortfolioManager& portfolio);

    engine::Engine& _engine;
    AutoplayPolicy _policy;
    VehicleTapper _tapper;
    HudPlayer _hud;
    AutoplayCounters _counters;
    MainSceneWatch _scene;
    engine::Subscription _boosted;
    engine::Subscription _rescued;
    engine::Subscription _locationChanged;
    double _nextLook = 0.0;
    double _nextPress = 0.0;
    double _nextSample = SAMPLE_INTERVAL_SECONDS;
    nlohmann::ordered_json _timeline = nlohmann::ordered_json::array();
    const zrv::AbstractUiElement* _waitingWindow = nullptr;
    double _waitingSince = 0.0;
};

}  // namespace app
