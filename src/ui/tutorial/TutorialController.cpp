/*
 * Teaches the first actions with a pointing finger. A repeating tick looks for the first of five
 * steps whose conditions hold, starts it, and then does nothing until that step ends. A started
 * step puts the finger on a HUD widget or lets it follow a vehicle frame by frame, and waits for a
 * bus signal. That signal completes the step and logs an analytics event, whereas losing the
 * vehicle to point at ends it without an event, so a later tick can offer it again. What has been
 * learned is read from the portfolio, the upgrades and the maps.
 */
#include "ui/tutorial/TutorialController.h"

#include <random>
#include <vector>

#include "balance/LocationBalance.h"
#include "balance/LocationsBalanceConfig.h"
#include "common/Signals.h"
#include "economy/UpgradesManager.h"
#include "engine/device/IAnalyticsService.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/signals/SignalBus.h"
#include "engine/time/Scheduler.h"
#include "engine/ui/RectTransform.h"
#include "portfolio/MapToken.h"
#include "portfolio/PortfolioManager.h"
#include "ui/hud/HUDController.h"
#include "ui/hud/UpgradeButton.h"
#include "world/IActiveCameraSource.h"
#include "world/IVehicleAI.h"
#include "world/Location.h"
#include "world/LocationsManager.h"
#include "world/Vehicle.h"
#include "world/VehicleSignals.h"

namespace zrv {
namespace {

// Sent as the analytics parameter's value when the matching step is completed.
constexpr const char* UPGRADE_STEP_VALUE = "Upgrade";
constexpr const char* LEVEL_UP_STEP_VALUE = "LevelUp";
constexpr const char* SECOND_LOCATION_STEP_VALUE = "SecondLocationOpen";
constexpr const char* BOOST_STEP_VALUE = "BoostVehicle";
constexpr const char* RESCUE_STEP_VALUE = "RescueVehicle";

// Where a widget's pivot lies, in its canvas's units.
engine::Vector2 PivotPoint(const engine::RectTransform& rect) {
    // An area from (100, 50) with size (200, 100) and pivot (0.5, 0.5) gives the point (200, 100).
    const engine::Rect area = rect.CanvasRect();
    return area.Min() + engine::Vector2::Scale(area.Size(), rect.Pivot);
}

}  // namespace

TutorialController::TutorialController(UpgradesManager& upgrades, LocationsManager& locations,
                                       HUDController* hud, engine::SignalBus& bus, IActiveCameraSource& game,
                                       engine::IAnalyticsService& analytics, PortfolioManager& portfolio,
                                       engine::Scheduler& scheduler)
    : _upgrades(upgrades),
      _locations(locations),
      _hud(hud),
      _bus(bus),
      _game(game),
      _analytics(analytics),
      _portfolio(portfolio),
      _scheduler(scheduler),
      // Its own generator, seeded from the run's seed: which button or car the finger picks is repeatable
      // (a designer's runs differ only by the sheets), and the game's stream is not drawn from.
      _random(static_cast<std::minstd_rand::result_type>(engine::Random::CurrentSeed() % 2147483647ULL)) {}

TutorialController::~TutorialController() = default;

// Takes the finger from the HUD, so the HUD must have found its widgets by now. Without a HUD or a
// finger the loop still runs, and steps other than the upgrade step can start unseen.
void TutorialController::Initialize() {
    _tutorialFinger = _hud != nullptr ? _hud->TutorialFinger() : nullptr;
    SetFingerShown(false);
    if (IsTutorialComplete()) {
        engine::Log::Info("Tutorial is completed, skipping tutorial");
        return;
    }
    _tutorialLoop = _scheduler.Every(TUTORIAL_TICK_SECONDS, [this] { OnTutorialTick(); });
}

// Upgrades are not checked here: a level above 1, a second opened location, one boost and one
// rescue are enough.
bool TutorialController::IsTutorialComplete() const {
    return _portfolio.CarEverBoosted() && _portfolio.CarEverRescued() && _portfolio.Level().Value() > 1 &&
           CountUnlockedLocations(true) > 1;
}

void TutorialController::OnTutorialTick() {
    // A running step ends through its own signals or observers, so the tick must not start another
    // over it.
    if (_activeTutorialStep > 0) {
        return;
    }
    engine::Log::Debug("Tutorial processing started.");
    // The order is the priority: evaluation stops at the first step that starts, and a step that
    // returns false has changed nothing.
    if (TryStartUpgradeStep() || TryStartLevelUpStep() || TryStartSecondLocationStep() ||
        TryStartBoostStep() || TryStartRescueStep()) {
        return;
    }
    if (IsTutorialComplete()) {
        engine::Log::Info("Tutorial is completed, stopping tutorial.");
        _tutorialLoop.Dispose();
    }
    SetFingerShown(false);
}

// Offered only while all four upgrades are at their first level and at most one location is
// unlocked. With no button affordable it declines, and a later tick tries again.
bool TutorialController::TryStartUpgradeStep() {
    if (_hud == nullptr || _upgrades.CurrentCarsLevel().Value() > 1 ||
        _upgrades.CurrentDurabilityLevel().Value() > 1 || _upgrades.CurrentSpeedLevel().Value() > 1 ||
        _upgrades.CurrentRewardLevel().Value() > 1 || CountUnlockedLocations(false) > 1) {
        return false;
    }
    std::vector<UpgradeButton*> interactable;
    for (UpgradeButton* button : _hud->UpgradeButtons()) {
        if (button != nullptr && button->IsInteractable()) {
            interactable.push_back(button);
        }
    }
    if (interactable.empty()) {
        return false;
    }
    StartStep(1);
    const int pick = PickIndex(static_cast<int>(interactable.size()));
    PlaceFingerOn(interactable[static_cast<size_t>(pick)]->ButtonTransform());
    // An upgrade of any kind completes the step, not just the one under the finger.
    _stepSubscriptions += _bus.SubscribeNoArgs<UpgradeSignal>([this] { CompleteStep(UPGRADE_STEP_VALUE); });
    return true;
}

bool TutorialController::TryStartLevelUpStep() {
    const int experience = _portfolio.Experience().Value();
    // The check against 1 keeps zero experience from counting as a full bar if the level's maximum
    // were zero.
    if (_portfolio.Level().Value() > 1 || experience < 1 ||
        experience < _portfolio.CurrentLevelMaxExperience()) {
        return false;
    }
    StartStep(2);
    PlaceFingerOn(_hud != nullptr ? _hud->LevelUpButton() : nullptr);
    _stepSubscriptions += _bus.SubscribeNoArgs<LevelUpSignal>([this] { CompleteStep(LEVEL_UP_STEP_VALUE); });
    return true;
}

bool TutorialController::TryStartSecondLocationStep() {
    const int unlocked = CountUnlockedLocations(false);
    // Needs exactly two unlocked locations with at least one never opened: 2 unlocked and 1 opened
    // starts the step, while 2 and 2, or 3 unlocked, does not.
    if (unlocked != 2 || CountUnlockedLocations(true) == unlocked) {
        return false;
    }
    StartStep(3);
    PlaceFingerOn(_hud != nullptr ? _hud->GlobalMapButton() : nullptr);
    // Any location change counts, the location already shown included.
    _stepSubscriptions +=
        _bus.SubscribeNoArgs<LocationChangedSignal>([this] { CompleteStep(SECOND_LOCATION_STEP_VALUE); });
    return true;
}

bool TutorialController::TryStartBoostStep() {
    const Location* location = _locations.CurrentLocation();
    if (_portfolio.CarEverBoosted() || location == nullptr || location->ActiveVehicles.empty()) {
        return false;
    }
    StartStep(4);
    FollowVehicle(PickVehicleToFollow(nullptr));
    _stepSubscriptions += _bus.Subscribe<VehicleDestroyedSignal>(
        [this](const VehicleDestroyedSignal& signal) { OnBoostStepVehicleDestroyed(signal.Vehicle); });
    _stepSubscriptions += _bus.SubscribeNoArgs<VehicleBoostedSignal>([this] {
        // This flag keeps the step from being offered again; CompleteStep itself records nothing
        // in the portfolio.
        _portfolio.SetCarEverBoosted(true);
        CompleteStep(BOOST_STEP_VALUE);
    });
    _stepSubscriptions +=
        _bus.SubscribeNoArgs<LocationChangedSignal>([this] { OnBoostStepLocationChanged(); });
    return true;
}

void TutorialController::OnBoostStepVehicleDestroyed(const Vehicle* destroyed) {
    // Only the loss of the followed vehicle matters. The null check also stops an empty signal
    // from matching when no vehicle is followed.
    if (destroyed == nullptr || destroyed != _fingeredCar) {
        return;
    }
    // The destroyed vehicle can still be on the location's list, so it is excluded by name.
    Vehicle* next = PickVehicleToFollow(destroyed);
    if (next == nullptr) {
        // Nothing left to point at, and nothing to boost: the step goes away without a completion and the
        // loop shows it again once the location has a vehicle.
        EndStep();
        return;
    }
    FollowVehicle(next);
}

// The followed vehicle belonged to the location as it was before the signal, so a new one is
// picked from the current location; the step ends if there is none.
void TutorialController::OnBoostStepLocationChanged() {
    Vehicle* next = PickVehicleToFollow(nullptr);
    if (next == nullptr) {
        EndStep();
        return;
    }
    FollowVehicle(next);
}

bool TutorialController::TryStartRescueStep() {
    const Location* location = _locations.CurrentLocation();
    if (_portfolio.CarEverRescued() || location == nullptr || location->ActiveVehicles.empty()) {
        return false;
    }
    // Searched before StartStep, so that finding nothing leaves no step active.
    Vehicle* stuck = FindStuckVehicle();
    if (stuck == nullptr) {
        return false;
    }
    StartStep(5);
    FollowVehicle(stuck);
    _stuckVehicleObserver = _scheduler.Every(STUCK_OBSERVER_SECONDS, [this] { CheckStuckVehicle(); });
    _stepSubscriptions +=
        _bus.Subscribe<VehicleDestroyedSignal>([this](const VehicleDestroyedSignal& signal) {
            if (signal.Vehicle != nullptr && signal.Vehicle == _fingeredCar) {
                EndStep();
            }
        });
    // Unlike the boost step, this one does not pick a new vehicle: a change of location or the
    // loss of the stuck vehicle ends it, and the next ticks search afresh.
    _stepSubscriptions += _bus.SubscribeNoArgs<LocationChangedSignal>([this] { EndStep(); });
    _stepSubscriptions += _bus.SubscribeNoArgs<VehicleRescuedSignal>([this] {
        _portfolio.SetCarEverRescued(true);
        CompleteStep(RESCUE_STEP_VALUE);
    });
    return true;
}

// A vehicle that got going by itself needs no rescue. The step ends without setting the rescued
// flag, so it can return for another stuck vehicle.
void TutorialController::CheckStuckVehicle() {
    if (_fingeredCar != nullptr && _fingeredCar->AI().Velocity() > UNSTUCK_VELOCITY) {
        EndStep();
    }
}

// A step number above zero is what makes the following ticks return early.
void TutorialController::StartStep(int step) {
    engine::Log::Info("Tutorial step {} started.", step);
    _activeTutorialStep = step;
}

// Shared by completed and abandoned steps: it undoes whatever a step may have set up, and
// resetting the step to 0 lets the next tick choose again.
void TutorialController::EndStep() {
    StopFollowing();
    _stuckVehicleObserver.Dispose();
    _activeTutorialStep = 0;
    SetFingerShown(false);
    _stepSubscriptions.Dispose();
}

// Only completed steps reach the analytics; abandoned ones call EndStep directly.
void TutorialController::CompleteStep(std::string_view analyticsValue) {
    EndStep();
    _analytics.LogEvent(ANALYTICS_EVENT, ANALYTICS_PARAMETER, analyticsValue);
}

// Counts maps whose opening level is reached, and with `openedOnly` just those the player has
// opened. At level 5, opening levels 1, 5 and 8 give 2. Without the balance table the result is 0,
// so the tutorial does not count as complete.
int TutorialController::CountUnlockedLocations(bool openedOnly) const {
    LocationsBalanceConfig* table = LocationsBalanceConfig::Instance();
    if (table == nullptr) {
        return 0;
    }
    const int level = _portfolio.Level().Value();
    int count = 0;
    for (const std::shared_ptr<MapToken>& map : _portfolio.Maps()) {
        if (map == nullptr || (openedOnly && !map->IsEverOpenedByPlayer)) {
            continue;
        }
        const LocationBalance* row = table->GetById(map->MapName);
        if (row != nullptr && row->OpeningLevel <= level) {
            ++count;
        }
    }
    return count;
}

Vehicle* TutorialController::FindStuckVehicle() const {
    const Location* location = _locations.CurrentLocation();
    if (location == nullptr) {
        return nullptr;
    }
    for (Vehicle* vehicle : location->ActiveVehicles) {
        // Vehicles on the start are skipped, since being slow there does not count as being stuck.
        // The first match in list order wins.
        if (vehicle != nullptr && !vehicle->IsOnStart() && vehicle->AI().Velocity() < STUCK_VELOCITY) {
            return vehicle;
        }
    }
    return nullptr;
}

// Works in two passes, first counting the candidates and then walking to the randomly picked one.
// With A dying, B and C alive and C excepted, `others` is 2 and `alive` is 1, so the pick is 0 and
// B is returned.
Vehicle* TutorialController::PickVehicleToFollow(const Vehicle* except) {
    const Location* location = _locations.CurrentLocation();
    if (location == nullptr) {
        return nullptr;
    }
    // A dying vehicle is still on the list for a few seconds; point at it only when nothing else races.
    int alive = 0;
    int others = 0;
    for (const Vehicle* vehicle : location->ActiveVehicles) {
        if (vehicle != nullptr && vehicle != except) {
            ++others;
            alive += vehicle->IsAlive() ? 1 : 0;
        }
    }
    if (others == 0) {
        return nullptr;
    }
    const bool livingOnly = alive > 0;
    int pick = PickIndex(livingOnly ? alive : others);
    for (Vehicle* vehicle : location->ActiveVehicles) {
        // Must filter exactly as the count above did, or the pick could run past the last
        // candidate.
        if (vehicle == nullptr || vehicle == except || (livingOnly && !vehicle->IsAlive())) {
            continue;
        }
        if (pick-- == 0) {
            return vehicle;
        }
    }
    return nullptr;
}

int TutorialController::PickIndex(int count) {
    // Both bounds are inclusive, so `count` must be at least 1; callers rule out empty choices
    // first.
    std::uniform_int_distribution<int> index(0, count - 1);
    return index(_random);
}

// Without a target the finger stays as it was, yet the step that called this remains active and
// waits for its signal.
void TutorialController::PlaceFingerOn(const engine::RectTransform* target) {
    if (_tutorialFinger == nullptr || target == nullptr) {
        return;
    }
    SetFingerShown(true);
    MoveFingerTo(PivotPoint(*target));
}

void TutorialController::MoveFingerTo(const engine::Vector2& canvasPoint) {
    // Moving the anchored position moves the pivot by the same amount, whatever the finger's anchors; with
    // the finger anchored at the lower-left corner of a full-screen parent this sets the anchored position
    // to the point itself.
    _tutorialFinger->AnchoredPosition =
        _tutorialFinger->AnchoredPosition + (canvasPoint - PivotPoint(*_tutorialFinger));
}

void TutorialController::FollowVehicle(Vehicle* vehicle) {
    // Releases the previous frame observer and vehicle first, so a null `vehicle` leaves nothing
    // followed.
    StopFollowing();
    if (vehicle == nullptr) {
        return;
    }
    SetFingerShown(true);
    _fingeredCar = vehicle;
    // Placed at once, so the finger need not wait for the first frame callback to leave its old
    // position.
    MoveFingerOntoVehicle();
    _fingeredCarObserver = _scheduler.EveryFrame([this](float) { MoveFingerOntoVehicle(); });
}

void TutorialController::StopFollowing() {
    _fingeredCarObserver.Dispose();
    _fingeredCar = nullptr;
}

void TutorialController::MoveFingerOntoVehicle() {
    const engine::Camera* camera = _game.ActiveCamera();
    // With no active camera the finger keeps its last position until a later frame.
    if (_fingeredCar == nullptr || _tutorialFinger == nullptr || camera == nullptr) {
        return;
    }
    // The finger is the display's, so the display is there.
    const float scale = _hud->CanvasScaleFactor();
    // Written as a negation so that NaN is turned away along with zero and negative scales before
    // the division below.
    if (!(scale > 0.0f)) {
        return;
    }
    const engine::Vector3 screen =
        camera->WorldToScreenPoint(_fingeredCar->GetGameObject().GetTransform().Position());
    // Screen pixels become canvas units: (960, 540) at scale 2 is (480, 270).
    MoveFingerTo(engine::Vector2{screen.x, screen.y} / scale);
}

void TutorialController::SetFingerShown(bool isShown) {
    if (_tutorialFinger != nullptr) {
        _tutorialFinger->GetGameObject().SetActive(isShown);
    }
}

}  // namespace zrv
