#pragma once

#include "app/headless/MainSceneWatch.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/Money.h"
#include "engine/EngineFwd.h"
#include "engine/reactive/Subscription.h"

namespace zrv {
class GameApplication;
}

namespace app {

// The game-wide counters of a run for its report. Listens to the device's analytics and notifications
// for the whole run, and to the running main scene's signals and services; a rebuilt main scene (a reset)
// is attached again after the frame that built it. The counts are the game's own events, whoever caused
// them (the player, the autoplay, a cheat).
class RunStatistics {
  public:
    // Reserves the timeline for a run of this many game minutes.
    RunStatistics(engine::Engine& engine, zrv::GameApplication& game, double minutes);
    ~RunStatistics();
    RunStatistics(const RunStatistics&) = delete;
    RunStatistics& operator=(const RunStatistics&) = delete;

    // After every frame.
    void Update();
    // Notes the balance and the level at the end of game minute `minute`.
    void RecordMinute(int minute);
    void FillReport(nlohmann::ordered_json& report) const;

  private:
    struct TimelinePoint {
        int Minute = 0;
        std::string Money;
        int Level = 0;
    };

    void Attach(engine::Scene& scene, engine::Container& container);

    engine::Engine& _engine;
    zrv::GameApplication& _game;
    MainSceneWatch _scene;
    std::vector<engine::Subscription> _deviceSubscriptions;
    std::vector<engine::Subscription> _sceneSubscriptions;

    uint64_t _levelUps = 0;
    uint64_t _upgradesBought = 0;
    uint64_t _boostersGranted = 0;
    uint64_t _investmentsGranted = 0;
    uint64_t _offlinePayouts = 0;
    uint64_t _welcomeBackWindows = 0;
    zrv::Money _offlineIncome;
    uint64_t _notificationsScheduled = 0;
    uint64_t _tutorialStepsCompleted = 0;
    std::vector<TimelinePoint> _timeline;
};

}  // namespace app
