#pragma once

#include <random>
#include <string_view>
#include <tuple>

#include "engine/EngineFwd.h"
#include "engine/di/IInitializable.h"
#include "engine/reactive/DisposableBag.h"
#include "engine/reactive/Subscription.h"

namespace zrv {

class HUDController;
class IActiveCameraSource;
class LocationsManager;
class PortfolioManager;
class UpgradesManager;
class Vehicle;

// The five-step tutorial: a finger on the heads-up display points at what a new player should do next
// (buy an upgrade, level up, open the second location, boost a vehicle, rescue a stuck one). It keeps no
// state of its own: every step's condition is read from the player's progress, and once a second, while
// no step shows, the first step whose condition holds is shown. Main thread only: the loop, the finger
// tick and the signal handlers all run on the main loop.
class TutorialController final : public engine::IInitializable {
  public:
    // Without a heads-up display there is no finger and no upgrade button: the steps still run.
    using Dependencies =
        std::tuple<UpgradesManager&, LocationsManager&, HUDController*, engine::SignalBus&,
                   IActiveCameraSource&, engine::IAnalyticsService&, PortfolioManager&, engine::Scheduler&>;

    static constexpr float TUTORIAL_TICK_SECONDS = 1.0f;
    static constexpr float STUCK_OBSERVER_SECONDS = 1.0f;
    // Slower than this (m/s) a vehicle that has left the start counts as stuck.
    static constexpr float STUCK_VELOCITY = 0.1f;
    // Faster than this (m/s) the stuck vehicle has freed itself.
    static constexpr float UNSTUCK_VELOCITY = 2.0f;

    static constexpr const char* ANALYTICS_EVENT = "Tutorial";
    static constexpr const char* ANALYTICS_PARAMETER = "TutorialStepCompleted";

    TutorialController(UpgradesManager& upgrades, LocationsManager& locations, HUDController* hud,
                       engine::SignalBus& bus, IActiveCameraSource& game,
                       engine::IAnalyticsService& analytics, PortfolioManager& portfolio,
                       engine::Scheduler& scheduler);
    ~TutorialController() override;
    TutorialController(const TutorialController&) = delete;
    TutorialController& operator=(const TutorialController&) = delete;

    // Hides the finger; stops there for good when the tutorial is complete, else starts the loop.
    void Initialize() override;

    // 0 while no step shows, else the step on screen (1 to 5).
    int ActiveTutorialStep() const { return _activeTutorialStep; }
    // The vehicle the finger follows (steps 4 and 5), or null.
    Vehicle* FingeredCar() const { return _fingeredCar; }
    // True while the 1-second loop runs.
    [[nodiscard]] bool IsRunning() const { return _tutorialLoop.IsActive(); }

    // Boosted and rescued a vehicle, past level 1, and more than one unlocked location opened.
    [[nodiscard]] bool IsTutorialComplete() const;

  private:
    void OnTutorialTick();
    [[nodiscard]] bool TryStartUpgradeStep();
    [[nodiscard]] bool TryStartLevelUpStep();
    [[nodiscard]] bool TryStartSecondLocationStep();
    [[nodiscard]] bool TryStartBoostStep();
    [[nodiscard]] bool TryStartRescueStep();

    void StartStep(int step);
    // Ends the step on screen: the finger hidden and put off the vehicle, the step's subscriptions gone.
    void EndStep();
    void CompleteStep(std::string_view analyticsValue);

    void OnBoostStepVehicleDestroyed(const Vehicle* destroyed);
    void OnBoostStepLocationChanged();
    void CheckStuckVehicle();

    // Locations whose balance row opens at or below the player's level (opened only: IsEverOpenedByPlayer).
    int CountUnlockedLocations(bool openedOnly) const;
    // The first active vehicle that has left the start and stands still, or null.
    Vehicle* FindStuckVehicle() const;
    // A random vehicle of the current location other than `except`, preferring living ones; or null.
    Vehicle* PickVehicleToFollow(const Vehicle* except);
    // A uniform index below `count` (at least 1).
    int PickIndex(int count);

    void PlaceFingerOn(const engine::RectTransform* target);
    // Puts the finger's pivot on a point in canvas units.
    void MoveFingerTo(const engine::Vector2& canvasPoint);
    void FollowVehicle(Vehicle* vehicle);
    void StopFollowing();
    void MoveFingerOntoVehicle();
    void SetFingerShown(bool isShown);

    UpgradesManager& _upgrades;
    LocationsManager& _locations;
    HUDController* _hud;
    engine::SignalBus& _bus;
    IActiveCameraSource& _game;
    engine::IAnalyticsService& _analytics;
    PortfolioManager& _portfolio;
    engine::Scheduler& _scheduler;

    engine::RectTransform* _tutorialFinger = nullptr;
    int _activeTutorialStep = 0;
    Vehicle* _fingeredCar = nullptr;
    engine::Subscription _fingeredCarObserver;
    engine::Subscription _tutorialLoop;
    engine::Subscription _stuckVehicleObserver;
    // Where the finger points is presentation: it draws from a generator of its own so that it never shifts
    // the game's seeded stream (a seeded headless run races the same with or without the tutorial).
    std::minstd_rand _random;
    // The signal subscriptions of the step on screen.
    engine::DisposableBag _stepSubscriptions;
};

}  // namespace zrv
