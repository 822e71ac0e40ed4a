#pragma once

#include <optional>
#include <vector>

#include "common/BoosterType.h"
#include "common/Money.h"
#include "engine/EngineFwd.h"
#include "engine/reactive/DisposableBag.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"
#include "ui/hud/WarningLevel.h"

namespace zrv {

class ActualGameState;
class BoosterButton;
class BoostersManager;
class GameController;
class IAdsController;
class LocationProgressPanel;
class LocationsManager;
class PortfolioManager;
class UpgradeButton;
class UpgradesManager;
struct BoosterStateChangedSignal;

// The heads-up display over the racing track: money, level and experience bar (a level-up button when
// the bar is full), the location's name and stars, the four upgrade buttons, one booster offer at a time
// in a timed rotation, and the settings, global-map and camera buttons. It only shows state and forwards
// presses to the services; it is not a managed window. One scene component on the root of the layout
// "HUD" (resources/ui/HUD.json), which sits on a screen-space canvas of its own. Widgets are found by the
// paths below when the container fills in the dependencies; it wires itself on its first frame.
// Main thread only.
class HUDController : public engine::Component {
  public:
    // Pressable widgets and the other widgets, by path below the HUD's root.
    static constexpr const char* MONEY_TEXT = "TopPanel/MoneyPanel/MoneyText";
    static constexpr const char* MONEY_BOOST_EFFECT = "TopPanel/MoneyPanel/MoneyBoostEffect";
    static constexpr const char* LEVEL_TEXT = "TopPanel/LevelPanel/LevelText";
    static constexpr const char* EXPERIENCE_BAR = "TopPanel/LevelPanel/ExperienceBar";
    static constexpr const char* EXPERIENCE_BAR_FILL = "TopPanel/LevelPanel/ExperienceBar/Fill";
    static constexpr const char* EXPERIENCE_BOOST_EFFECT = "TopPanel/LevelPanel/ExperienceBoostEffect";
    static constexpr const char* LEVEL_UP_BUTTON = "TopPanel/LevelPanel/LevelUpButton";
    static constexpr const char* LOCATION_PROGRESS_PANEL = "TopPanel/LocationProgressPanel";
    static constexpr const char* LOCATION_STAR_RECEIVING_EFFECT =
        "TopPanel/LocationProgressPanel/StarReceivingEffect";
    static constexpr const char* SETTINGS_BUTTON = "SideButtons/SettingsButton";
    static constexpr const char* GLOBAL_MAP_BUTTON = "SideButtons/GlobalMapButton";
    static constexpr const char* LOCATION_ALERT_ICON = "SideButtons/GlobalMapButton/AlertIcon";
    static constexpr const char* CAMERA_BUTTON = "SideButtons/CameraButton";
    static constexpr const char* CAMERA_NUMBER_TEXT = "SideButtons/CameraButton/CameraNumberText";
    static constexpr const char* ADD_CAR_BUTTON = "UpgradePanel/AddCarButton";
    static constexpr const char* ADD_DURABILITY_BUTTON = "UpgradePanel/AddDurabilityButton";
    static constexpr const char* ADD_SPEED_BUTTON = "UpgradePanel/AddSpeedButton";
    static constexpr const char* ADD_REWARD_BUTTON = "UpgradePanel/AddRewardButton";
    static constexpr const char* BOOSTER_REWARD_BUTTON = "BoosterPanel/BoosterRewardButton";
    static constexpr const char* BOOSTER_SPEED_BUTTON = "BoosterPanel/BoosterSpeedButton";
    static constexpr const char* BOOSTER_DURABILITY_BUTTON = "BoosterPanel/BoosterDurabilityButton";
    static constexpr const char* BOOSTER_VEHICLES_BUTTON = "BoosterPanel/BoosterVehiclesButton";
    static constexpr const char* BOOSTER_EXPERIENCE_BUTTON = "BoosterPanel/BoosterExperienceButton";
    static constexpr const char* TUTORIAL_FINGER = "TutorialFinger";
    static constexpr const char* DEBUG_CONSOLE = "DebugConsole";
    static constexpr const char* FPS_COUNTER = "FpsCounter";

    // Period of the booster read-outs and of the experience booster's effect replay.
    static constexpr float BOOSTER_TIMERS_PERIOD_SECONDS = 1.0f;
    static constexpr float EXPERIENCE_EFFECT_PERIOD_SECONDS = 5.0f;
    // The durability button's maximum label: at its own maximum level, or held at the speed level.
    static constexpr const char* MAXIMUM_LABEL = "MAX";
    static constexpr const char* HELD_BY_SPEED_LABEL = "= SPEED";
    // Cars levels at which the rotation gains the durability offer and loses the vehicles offer.
    static constexpr int DURABILITY_OFFER_CARS_LEVEL = 5;
    static constexpr int NO_VEHICLES_OFFER_CARS_LEVEL = 19;

    HUDController();
    ~HUDController() override;
    HUDController(const HUDController&) = delete;
    HUDController& operator=(const HUDController&) = delete;

    // Adds the companion components (upgrade buttons, booster buttons, location panel) with their scene
    // data to a tree built from the layout "HUD", then the HUD itself on `root`.
    static HUDController& AddTo(engine::GameObject& root);

    // Takes the services (the portfolio and the scheduler among them) and finds the widgets (a layout
    // that lacks some is one error line; the HUD then stays inert).
    void InjectDependencies(engine::Container& container) override;
    void Start() override;
    void OnDestroy() override;

    // The tutorial finger's rectangle (shown and hidden through its object).
    engine::RectTransform* TutorialFinger() const;
    // A new list of the four upgrade buttons: vehicles, durability, reward, speed.
    std::vector<UpgradeButton*> UpgradeButtons() const;
    engine::RectTransform* LevelUpButton() const;
    engine::RectTransform* GlobalMapButton() const;
    // Scale factor of the canvas the HUD sits in (1 without one).
    float CanvasScaleFactor() const;
    // Shows or hides the debug console and the frame-rate counter, each only when the layout has it.
    void SetDebugPanelsActive(bool isActive);

    // The warning of a durability percentage: Normal from 60, Medium from 20, High below.
    static WarningLevel GetWarningLevel(float durability);

    // The booster offer shown now, if any.
    BoosterButton* ShownBoosterButton() const;
    // Whether the layout had every widget the HUD needs.
    [[nodiscard]] bool IsComplete() const { return _isComplete; }

  private:
    [[nodiscard]] bool FindWidgets();
    void StartUp();

    void CheckWatchers();
    void OnMoneyUpdated(const Money& money);
    void OnCarsUpgraded(int level);
    void OnDurabilityUpgraded(int level);
    void OnSpeedUpgraded(int level);
    void OnRewardUpgraded(const Money& reward);
    void OnLevelUp(int level);
    void OnExperienceUpdated(int experience);

    void UpdateUpgradeButtonsState();
    void SetDurabilityValue(float durability);
    void UpdateLocationProgress();
    void UpdateLocationAlert();

    void OnLocationChanged();
    void OnCameraChanged();
    void OnBoosterStateChanged(const BoosterStateChangedSignal& signal);
    UpgradeButton* GetUpgradeButton(BoosterType type) const;
    void UpdateBoosterTimers();

    void InitializeBoosterButtons();
    const std::vector<BoosterButton*>& GetAvailableBoosterButtons();
    void InitialShowBoosterButtons();
    void OnBoosterButtonPressed(BoosterButton& button, BoosterType type);
    void DismissBoosterButton(BoosterButton& button);
    void TryDelayBoosterButtonShow();
    void ShowBoosterButton(BoosterButton& button);

    [[nodiscard]] static bool IsShown(const engine::GameObject* object);
    static void SetShown(engine::GameObject* object, bool isShown);
    static void Replay(engine::GameObject* object);

    // Services.
    UpgradesManager* _upgrades = nullptr;
    GameController* _gameController = nullptr;
    BoostersManager* _boosters = nullptr;
    engine::SignalBus* _signalBus = nullptr;
    LocationsManager* _locations = nullptr;
    ActualGameState* _gameState = nullptr;
    IAdsController* _ads = nullptr;
    PortfolioManager* _portfolio = nullptr;
    engine::Scheduler* _scheduler = nullptr;

    // Widgets.
    engine::Text* _moneyText = nullptr;
    engine::GameObject* _moneyBoostEffect = nullptr;
    engine::GameObject* _experienceBar = nullptr;
    engine::Image* _experienceBarFill = nullptr;
    engine::Button* _levelUpButton = nullptr;
    engine::GameObject* _experienceBoostEffect = nullptr;
    engine::Text* _levelText = nullptr;
    LocationProgressPanel* _locationProgressPanel = nullptr;
    engine::GameObject* _locationStarReceivingEffect = nullptr;
    engine::Button* _settingsButton = nullptr;
    engine::Button* _globalMapButton = nullptr;
    engine::Button* _cameraButton = nullptr;
    engine::GameObject* _locationAlertIcon = nullptr;
    engine::Text* _cameraNumberText = nullptr;
    UpgradeButton* _addCarButton = nullptr;
    UpgradeButton* _addDurabilityButton = nullptr;
    UpgradeButton* _addSpeedButton = nullptr;
    UpgradeButton* _addRewardButton = nullptr;
    BoosterButton* _boosterRewardButton = nullptr;
    BoosterButton* _boosterSpeedButton = nullptr;
    BoosterButton* _boosterDurabilityButton = nullptr;
    BoosterButton* _boosterVehiclesButton = nullptr;
    BoosterButton* _boosterExperienceButton = nullptr;
    engine::RectTransform* _tutorialFinger = nullptr;
    engine::GameObject* _debugConsole = nullptr;
    engine::GameObject* _fpsCounter = nullptr;
    bool _isComplete = false;

    // Run-time state.
    std::vector<BoosterButton*> _boosterButtons;
    std::vector<BoosterButton*> _availableBoosterButtons;
    engine::Subscription _boosterButtonsTimer;
    engine::Subscription _experienceEffectTimer;
    engine::Subscription _videoLoaded;
    float _previousLocationProgress = 0.0f;
    int _lastShownBoosterIndex = 0;
    bool _isBoosterButtonsInitialized = false;

    // The last values the watchers handled (none before the first check).
    std::optional<Money> _watchedMoney;
    std::optional<int> _watchedCarsLevel;
    std::optional<int> _watchedDurabilityLevel;
    std::optional<int> _watchedSpeedLevel;
    std::optional<Money> _watchedFinishReward;
    std::optional<int> _watchedLevel;
    std::optional<int> _watchedExperience;
    // The four prices as money, rebuilt only when a price changes (compared bit for bit, so that a NaN
    // is seen once). A price that is not finite has no amount: it is never affordable.
    float _pricesSeen[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    Money _priceMoney[4];
    bool _isPriceFinite[4] = {true, true, true, true};

    engine::DisposableBag _subscriptions;
};

}  // namespace zrv
