/*
 * Keeps the heads-up display in step with the game and passes its button presses on to the
 * managers. InjectDependencies resolves the services and finds the widgets; Start wires them only
 * when no required widget is missing. From then on CheckWatchers polls money, levels, reward and
 * experience once per frame and calls the handler of whatever changed, while signals cover changes
 * of location, camera and boosters. The upgrade handlers set labels and prices, and
 * UpdateUpgradeButtonsState decides what is affordable. Separately, booster offers take turns,
 * with a cooldown between them, once a rewarded video has been available.
 */
#include "ui/hud/HUDController.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "balance/GameBalanceConfig.h"
#include "balance/LocationsBalanceConfig.h"
#include "common/NumericsExtensions.h"
#include "common/Signals.h"
#include "economy/ActualGameState.h"
#include "economy/BoostersManager.h"
#include "economy/GameController.h"
#include "economy/UpgradesManager.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/signals/SignalBus.h"
#include "engine/time/Scheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DebugConsole.h"
#include "engine/ui/FrameRateCounter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "portfolio/PortfolioManager.h"
#include "services/IAdsController.h"
#include "ui/UiWidgets.h"
#include "ui/hud/BoosterButton.h"
#include "ui/hud/HudTexts.h"
#include "ui/hud/LocationProgressPanel.h"
#include "ui/hud/UpgradeButton.h"
#include "world/Location.h"
#include "world/LocationsManager.h"

namespace zrv {
namespace {

// Durability values at which the level text turns to the medium and the high warning.
constexpr float NORMAL_DURABILITY = 60.0f;
constexpr float MEDIUM_DURABILITY = 20.0f;

// Indexes into the price arrays of UpdateUpgradeButtonsState; the price list there has to keep
// this order.
enum PriceSlot { CAR_PRICE, DURABILITY_PRICE, SPEED_PRICE, REWARD_PRICE };

template <typename T>
T* FindOn(engine::GameObject& root, const char* path, std::string& missing) {
    // A failed lookup adds its path to `missing` instead of stopping the search, so two failures
    // leave "first, second" in it and the caller can report them together.
    T* found = UiWidgets::Find<T>(root, path);
    if (found == nullptr) {
        missing += missing.empty() ? path : std::string(", ") + path;
    }
    return found;
}

engine::GameObject* FindObject(engine::GameObject& root, const char* path, std::string& missing) {
    engine::GameObject* found = engine::UiLayoutLoader::Find(root, path);
    if (found == nullptr) {
        missing += missing.empty() ? path : std::string(", ") + path;
    }
    return found;
}

template <typename T>
T* AddAt(engine::GameObject& root, const char* path) {
    // A path that the layout lacks is passed over without a message here; FindWidgets names the
    // required ones later.
    engine::GameObject* object = engine::UiLayoutLoader::Find(root, path);
    return object != nullptr ? &object->AddComponent<T>() : nullptr;
}

void AddUpgradeButton(engine::GameObject& root, const char* path, const char* boosterPrefix) {
    if (auto* button = AddAt<UpgradeButton>(root, path)) {
        button->BoosterTextPrefix = boosterPrefix;
    }
}

}  // namespace

HUDController::HUDController() = default;
HUDController::~HUDController() = default;

// Puts the child components on their objects before the controller itself, because FindWidgets
// looks up the upgrade buttons, booster buttons and progress panel by component type and counts
// the HUD as incomplete without them.
HUDController& HUDController::AddTo(engine::GameObject& root) {
    AddUpgradeButton(root, ADD_CAR_BUTTON, "+2 CARS ");
    AddUpgradeButton(root, ADD_DURABILITY_BUTTON, "SHIELD ");
    AddUpgradeButton(root, ADD_SPEED_BUTTON, "");
    AddUpgradeButton(root, ADD_REWARD_BUTTON, "x2 ");
    for (const char* path : {BOOSTER_REWARD_BUTTON, BOOSTER_SPEED_BUTTON, BOOSTER_DURABILITY_BUTTON,
                             BOOSTER_VEHICLES_BUTTON, BOOSTER_EXPERIENCE_BUTTON}) {
        AddAt<BoosterButton>(root, path);
    }
    AddAt<LocationProgressPanel>(root, LOCATION_PROGRESS_PANEL);
    AddAt<engine::DebugConsole>(root, DEBUG_CONSOLE);
    AddAt<engine::FrameRateCounter>(root, FPS_COUNTER);
    return root.AddComponent<HUDController>();
}

void HUDController::InjectDependencies(engine::Container& container) {
    _upgrades = &container.Resolve<UpgradesManager>();
    _gameController = &container.Resolve<GameController>();
    _boosters = &container.Resolve<BoostersManager>();
    _signalBus = &container.Resolve<engine::SignalBus>();
    _locations = &container.Resolve<LocationsManager>();
    _gameState = &container.Resolve<ActualGameState>();
    _ads = &container.Resolve<IAdsController>();
    _portfolio = &container.Resolve<PortfolioManager>();
    _scheduler = &container.Resolve<engine::Scheduler>();
    _isComplete = FindWidgets();
}

// Fills the widget pointers and returns false if a required one was not found. The search runs to
// its end even after a failure, so a single log entry lists every missing path.
bool HUDController::FindWidgets() {
    engine::GameObject& root = GetGameObject();
    std::string missing;
    _moneyText = FindOn<engine::Text>(root, MONEY_TEXT, missing);
    _moneyBoostEffect = FindObject(root, MONEY_BOOST_EFFECT, missing);
    _levelText = FindOn<engine::Text>(root, LEVEL_TEXT, missing);
    _experienceBar = FindObject(root, EXPERIENCE_BAR, missing);
    _experienceBarFill = FindOn<engine::Image>(root, EXPERIENCE_BAR_FILL, missing);
    _experienceBoostEffect = FindObject(root, EXPERIENCE_BOOST_EFFECT, missing);
    _levelUpButton = FindOn<engine::Button>(root, LEVEL_UP_BUTTON, missing);
    _locationProgressPanel = FindOn<LocationProgressPanel>(root, LOCATION_PROGRESS_PANEL, missing);
    _locationStarReceivingEffect = FindObject(root, LOCATION_STAR_RECEIVING_EFFECT, missing);
    _settingsButton = FindOn<engine::Button>(root, SETTINGS_BUTTON, missing);
    _globalMapButton = FindOn<engine::Button>(root, GLOBAL_MAP_BUTTON, missing);
    _locationAlertIcon = FindObject(root, LOCATION_ALERT_ICON, missing);
    _cameraButton = FindOn<engine::Button>(root, CAMERA_BUTTON, missing);
    _cameraNumberText = FindOn<engine::Text>(root, CAMERA_NUMBER_TEXT, missing);
    _addCarButton = FindOn<UpgradeButton>(root, ADD_CAR_BUTTON, missing);
    _addDurabilityButton = FindOn<UpgradeButton>(root, ADD_DURABILITY_BUTTON, missing);
    _addSpeedButton = FindOn<UpgradeButton>(root, ADD_SPEED_BUTTON, missing);
    _addRewardButton = FindOn<UpgradeButton>(root, ADD_REWARD_BUTTON, missing);
    _boosterRewardButton = FindOn<BoosterButton>(root, BOOSTER_REWARD_BUTTON, missing);
    _boosterSpeedButton = FindOn<BoosterButton>(root, BOOSTER_SPEED_BUTTON, missing);
    _boosterDurabilityButton = FindOn<BoosterButton>(root, BOOSTER_DURABILITY_BUTTON, missing);
    _boosterVehiclesButton = FindOn<BoosterButton>(root, BOOSTER_VEHICLES_BUTTON, missing);
    _boosterExperienceButton = FindOn<BoosterButton>(root, BOOSTER_EXPERIENCE_BUTTON, missing);
    _tutorialFinger = FindOn<engine::RectTransform>(root, TUTORIAL_FINGER, missing);
    // The debug widgets are optional.
    _debugConsole = engine::UiLayoutLoader::Find(root, DEBUG_CONSOLE);
    _fpsCounter = engine::UiLayoutLoader::Find(root, FPS_COUNTER);
    if (!missing.empty()) {
        engine::Log::Error("The HUD layout lacks {}", missing);
        return false;
    }
    return true;
}

void HUDController::Start() {
    // The handlers use most widget pointers without a null check, so an incomplete layout must not
    // get as far as being wired.
    if (_isComplete) {
        StartUp();
    }
}

void HUDController::OnDestroy() {
    // The callbacks capture `this` and must not outlive the controller. The three handles below
    // are kept apart from the common list because each is replaced or ended on its own while the
    // HUD is running.
    _subscriptions.Dispose();
    _boosterButtonsTimer.Dispose();
    _experienceEffectTimer.Dispose();
    _videoLoaded.Dispose();
}

void HUDController::StartUp() {
    _subscriptions.Add(_signalBus->SubscribeNoArgs<LocationChangedSignal>([this] { OnLocationChanged(); }));
    _subscriptions.Add(_signalBus->Subscribe<BoosterStateChangedSignal>(
        [this](const BoosterStateChangedSignal& signal) { OnBoosterStateChanged(signal); }));
    _subscriptions.Add(_signalBus->SubscribeNoArgs<CameraChangedSignal>([this] { OnCameraChanged(); }));

    SetDebugPanelsActive(_gameController->IsDebugMode());

    // The progress has to be stored before the first CheckWatchers, whose handlers call
    // UpdateLocationProgress. Stars earned earlier would otherwise count as new and play the star
    // effect at start-up.
    if (Location* location = _locations->CurrentLocation()) {
        _locationProgressPanel->SetLocationName(location->LocationName);
        _previousLocationProgress = _locations->GetLocationProgress(location->LocationName);
    }

    _subscriptions.Add(_scheduler->Every(BOOSTER_TIMERS_PERIOD_SECONDS, [this] { UpdateBoosterTimers(); }));

    // The seven watchers: the first check hands every handler its value now.
    CheckWatchers();
    _subscriptions.Add(_scheduler->EveryFrame([this](float) { CheckWatchers(); }));

    _subscriptions.Add(_addCarButton->OnClick().Add([this] { _upgrades->UpgradeCars(); }));
    _subscriptions.Add(_addDurabilityButton->OnClick().Add([this] { _upgrades->UpgradeDurability(); }));
    _subscriptions.Add(_addSpeedButton->OnClick().Add([this] { _upgrades->UpgradeSpeed(); }));
    _subscriptions.Add(_addRewardButton->OnClick().Add([this] { _upgrades->UpgradeReward(); }));
    _subscriptions.Add(_settingsButton->OnClick().Add([this] { _gameController->OpenSettingsWindow(); }));
    _subscriptions.Add(_levelUpButton->OnClick().Add([this] { _gameController->LevelUp(); }));
    _subscriptions.Add(_globalMapButton->OnClick().Add([this] { _gameController->OnGlobalMapOpen(); }));
    _subscriptions.Add(_cameraButton->OnClick().Add([this] { _gameController->ChangeCamera(); }));

    // Matches the numbering of OnCameraChanged, which counts from 1, until the first camera signal
    // arrives.
    _cameraNumberText->SetText("1");

    // Booster offers start once a video has been available at least once.
    if (_ads->IsRewardedVideoAvailable()) {
        InitializeBoosterButtons();
    } else {
        _videoLoaded = _ads->AddRewardedVideoLoadedListener([this] {
            _videoLoaded.Dispose();
            InitializeBoosterButtons();
        });
    }

    OnExperienceUpdated(_portfolio->Experience().Value());
    _upgrades->UpdateValues();
    // OnMoneyUpdated leaves out this pass while there is no current location, so the first check
    // may not have set the affordability of the buttons yet.
    UpdateUpgradeButtonsState();
    UpdateLocationAlert();
    OnLevelUp(_portfolio->Level().Value());
}

// Compares the present values with those seen at the last check and calls a handler for each
// difference. Being a poll, it reports only the latest value: money that goes from 100 to 150 and
// back to 100 between two checks reports nothing. Money comes first, and with a current location
// its handler calls UpdateValues before the later handlers read upgrade prices.
void HUDController::CheckWatchers() {
    // Compared in place: a value is copied only when it changed.
    if (const Money& money = _portfolio->Money().Value(); !_watchedMoney || *_watchedMoney != money) {
        _watchedMoney = money;
        OnMoneyUpdated(money);
    }
    if (const int cars = _gameState->ActualCarsLevel().Value(); _watchedCarsLevel != cars) {
        _watchedCarsLevel = cars;
        OnCarsUpgraded(cars);
    }
    if (const int durability = _gameState->ActualDurabilityLevel().Value();
        _watchedDurabilityLevel != durability) {
        _watchedDurabilityLevel = durability;
        OnDurabilityUpgraded(durability);
    }
    if (const int speed = _gameState->ActualSpeedLevel().Value(); _watchedSpeedLevel != speed) {
        _watchedSpeedLevel = speed;
        OnSpeedUpgraded(speed);
    }
    // The reward is watched by its amount rather than by its upgrade level, so anything that
    // alters the amount refreshes the reward button too.
    if (const Money& reward = _gameState->ActualFinishReward().Value();
        !_watchedFinishReward || *_watchedFinishReward != reward) {
        _watchedFinishReward = reward;
        OnRewardUpgraded(reward);
    }
    if (const int level = _portfolio->Level().Value(); _watchedLevel != level) {
        _watchedLevel = level;
        OnLevelUp(level);
    }
    if (const int experience = _portfolio->Experience().Value(); _watchedExperience != experience) {
        _watchedExperience = experience;
        OnExperienceUpdated(experience);
    }
}

void HUDController::OnMoneyUpdated(const Money& money) {
    _moneyText->SetText("$" + NumericsExtensions::ToUIString(money));
    if (_locations->CurrentLocation() != nullptr) {
        UpdateUpgradeButtonsState();
    }
}

namespace {

// The bits of a price, so that a NaN seen before compares equal to itself (the browser's library has no
// std::bit_cast).
uint32_t FloatBits(float value) {
    uint32_t bits = 0;
    // Copying the bytes is the defined way to read a float's bits; reading it through a uint32_t
    // pointer would break the aliasing rules.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

// Works out for each upgrade button whether the player can pay its price. Prices arrive as floats
// and are converted to Money only when their bits differ from the last ones seen; the
// affordability itself is worked out anew on every call, since money changes far more often than
// prices do.
void HUDController::UpdateUpgradeButtonsState() {
    // Comes before the prices are read, so that they belong to the current upgrade state.
    _upgrades->UpdateValues();
    const float prices[4] = {_upgrades->CurrentCarUpgradePrice(), _upgrades->CurrentDurabilityUpgradePrice(),
                             _upgrades->CurrentSpeedUpgradePrice(), _upgrades->CurrentRewardUpgradePrice()};
    for (int i = 0; i < 4; ++i) {
        // With a plain comparison a NaN would differ from itself and be converted and logged again
        // on every call.
        if (FloatBits(prices[i]) != FloatBits(_pricesSeen[i])) {
            _pricesSeen[i] = prices[i];
            std::optional<Money> price = Money::TryFromDouble(static_cast<double>(prices[i]));
            _isPriceFinite[i] = price.has_value();
            if (!price) {
                engine::Log::Error("Upgrade price {} is not a finite number ({}); it cannot be bought.", i,
                                   prices[i]);
                // The old amount stays in _priceMoney, but the cleared flag keeps isAffordable
                // from using it. The price counts as seen, so the error is logged once until the
                // price changes.
                continue;
            }
            _priceMoney[i] = std::move(*price);
        }
    }
    const Money& money = _portfolio->Money().Value();
    // Nothing is affordable without money, whatever the price.
    const bool hasMoney = money > Money(0);
    const auto isAffordable = [&](int price) {
        return hasMoney && _isPriceFinite[price] && money >= _priceMoney[price];
    };
    _addDurabilityButton->SetIsEnoughMoney(isAffordable(DURABILITY_PRICE));
    _addCarButton->SetIsEnoughMoney(isAffordable(CAR_PRICE));
    _addRewardButton->SetIsEnoughMoney(isAffordable(REWARD_PRICE));
    _addSpeedButton->SetIsEnoughMoney(isAffordable(SPEED_PRICE));
}

void HUDController::OnLevelUp(int level) {
    _levelText->SetText("LEVEL " + std::to_string(level));
    UpdateLocationAlert();
}

// Shows either the experience bar or the level-up button, never both. With a maximum of 200, an
// experience of 50 fills the bar to 0.25, while 200 or more hides it and shows the button.
void HUDController::OnExperienceUpdated(int experience) {
    const int maximum = _portfolio->CurrentLevelMaxExperience();
    // The test for a positive experience keeps 0 out of 0 from counting as a full level; that case
    // shows an empty bar.
    const bool isFull = experience > 0 && experience >= maximum;
    SetShown(_experienceBar, !isFull);
    SetShown(&_levelUpButton->GetGameObject(), isFull);
    if (!isFull) {
        _experienceBarFill->SetFillAmount(
            maximum > 0 ? static_cast<float>(experience) / static_cast<float>(maximum) : 0.0f);
    }
}

void HUDController::OnCarsUpgraded(int level) {
    _addCarButton->SetLevelText(HudTexts::Racers(level));
    // The level that equals the maximum is already closed: with a maximum of 10, level 9 still
    // shows a price and level 10 does not.
    if (level < GameBalanceConfig::Main()->MaxCarLevels) {
        _addCarButton->SetMaxedOut(false);
        _addCarButton->SetPrice(_upgrades->CurrentCarUpgradePrice());
    } else {
        _addCarButton->SetMaxedOut(true);
    }
    UpdateLocationProgress();
}

void HUDController::OnDurabilityUpgraded(int level) {
    SetDurabilityValue(_gameState->GetActualDurabilityValue());
    // Durability is closed while it has caught up with the speed upgrade; the label says which cap holds it.
    const bool isAtMaximum = level >= GameBalanceConfig::Main()->MaxDurabilityLevels;
    // With durability and speed both at 3 the button is closed with the held-by-speed label; a
    // speed of 4 lets durability be bought again. At its own maximum it stays closed whatever the
    // speed, and the other label is used.
    if (!isAtMaximum && level < _upgrades->CurrentSpeedLevel().Value()) {
        _addDurabilityButton->SetMaxedOut(false);
        _addDurabilityButton->SetPrice(_upgrades->CurrentDurabilityUpgradePrice());
    } else {
        _addDurabilityButton->SetMaximizedLabel(isAtMaximum ? MAXIMUM_LABEL : HELD_BY_SPEED_LABEL);
        _addDurabilityButton->SetMaxedOut(true);
    }
    UpdateLocationProgress();
}

void HUDController::OnSpeedUpgraded(int level) {
    const GameBalance& balance = *GameBalanceConfig::Main();
    _addSpeedButton->SetLevelText(HudTexts::SpeedBonus(level));
    // A speed upgrade reopens the durability upgrade, but never past its own maximum.
    const int durability = _upgrades->CurrentDurabilityLevel().Value();
    // This branch only opens the durability button. Closing it is left to OnDurabilityUpgraded, so
    // when durability is not below speed the button stays as it was.
    if (durability < level && durability < balance.MaxDurabilityLevels) {
        _addDurabilityButton->SetMaxedOut(false);
        SetDurabilityValue(_gameState->GetActualDurabilityValue());
        _addDurabilityButton->SetPrice(_upgrades->CurrentDurabilityUpgradePrice());
    }
    if (level < balance.MaxSpeedLevels) {
        _addSpeedButton->SetMaxedOut(false);
        _addSpeedButton->SetPrice(_upgrades->CurrentSpeedUpgradePrice());
    } else {
        _addSpeedButton->SetMaxedOut(true);
    }
    UpdateLocationProgress();
}

// Takes the amount to display, but reads the upgrade level separately to decide whether the button
// is closed. That lets a reward booster, which calls this with the current amount, refresh the
// text without any upgrade.
void HUDController::OnRewardUpgraded(const Money& reward) {
    _addRewardButton->SetLevelText("$" + NumericsExtensions::ToUIString(reward));
    if (_gameState->ActualRewardLevel().Value() < GameBalanceConfig::Main()->MaxRewardLevels) {
        _addRewardButton->SetMaxedOut(false);
        _addRewardButton->SetPrice(_upgrades->CurrentRewardUpgradePrice());
    } else {
        _addRewardButton->SetMaxedOut(true);
    }
    UpdateLocationProgress();
}

void HUDController::SetDurabilityValue(float durability) {
    _addDurabilityButton->SetLevelText(HudTexts::TwoDecimals(durability) + "%");
    _addDurabilityButton->SetWarningLevel(GetWarningLevel(durability));
}

WarningLevel HUDController::GetWarningLevel(float durability) {
    if (durability >= NORMAL_DURABILITY) {
        return WarningLevel::Normal;
    }
    return durability >= MEDIUM_DURABILITY ? WarningLevel::Medium : WarningLevel::High;
}

// Each of the four upgrade handlers ends here, so the panel follows every upgrade. The star effect
// plays when the number of whole stars has grown since the last call, which makes
// _previousLocationProgress part of the result.
void HUDController::UpdateLocationProgress() {
    Location* location = _locations->CurrentLocation();
    if (location == nullptr) {
        return;
    }
    const float progress = _locations->GetLocationProgress(location->LocationName);
    _locationProgressPanel->SetLocationProgress(progress);
    // Only whole stars count. If STARS were 3, progress going from 0.30 to 0.35 would be 0.9 and
    // then 1.05 stars, so the count rises from 0 to 1; from 0.35 to 0.60 it stays at 1.
    const auto stars = [](float value) {
        return static_cast<int>(std::floor(value * static_cast<float>(LocationProgressPanel::STARS)));
    };
    if (stars(_previousLocationProgress) < stars(progress)) {
        Replay(_locationStarReceivingEffect);
    }
    // Stored on every call, also when progress falls, so a star that is lost and earned again
    // plays the effect again.
    _previousLocationProgress = progress;
}

// Shows the alert icon while some map that the player has never opened is within reach of the
// player's level. One such map is enough, so the search stops at the first.
void HUDController::UpdateLocationAlert() {
    const int level = _portfolio->Level().Value();
    LocationsBalanceConfig& table = *LocationsBalanceConfig::Instance();
    bool isNewLocationOpen = false;
    for (const auto& map : _portfolio->Maps()) {
        if (map == nullptr || map->IsEverOpenedByPlayer) {
            continue;
        }
        const LocationBalance* row = table.GetById(map->MapName);
        // A map without a row in the balance table raises no alert. With an opening level of 5 the
        // icon appears at level 5, not at 4.
        if (row != nullptr && row->OpeningLevel <= level) {
            isNewLocationOpen = true;
            break;
        }
    }
    SetShown(_locationAlertIcon, isNewLocationOpen);
}

void HUDController::OnLocationChanged() {
    Location* location = _locations->CurrentLocation();
    if (location == nullptr) {
        return;
    }
    // A switch of location earns no star.
    _previousLocationProgress = _locations->GetLocationProgress(location->LocationName);
    _locationProgressPanel->SetLocationName(location->LocationName);
    _upgrades->UpdateValues();
    // The handlers are called directly because the watchers react to changed values only: two
    // locations may have the same upgrade levels, and the buttons would then keep the prices and
    // labels of the previous one. UpdateValues goes first, as these handlers read prices from the
    // upgrades.
    OnCarsUpgraded(_gameState->ActualCarsLevel().Value());
    OnDurabilityUpgraded(_gameState->ActualDurabilityLevel().Value());
    OnSpeedUpgraded(_gameState->ActualSpeedLevel().Value());
    OnRewardUpgraded(_gameState->ActualFinishReward().Value());
    UpdateUpgradeButtonsState();
    UpdateLocationAlert();
}

// Finds the active camera's place among the current location's cameras and shows it counted from
// 1, so the camera at index 2 reads "3". Without a location or a match the index stays at -1 and
// the text reads "0".
void HUDController::OnCameraChanged() {
    int index = -1;
    if (Location* location = _locations->CurrentLocation()) {
        const engine::Camera* active = _gameController->ActiveCamera();
        for (size_t i = 0; i < location->Cameras.size(); ++i) {
            if (location->Cameras[i] == active) {
                index = static_cast<int>(i);
                break;
            }
        }
    }
    _cameraNumberText->SetText(std::to_string(index + 1));
    if (engine::Canvas* canvas = GetGameObject().GetComponentInParent<engine::Canvas>()) {
        canvas->SetPlaneDistance(1.0f);
    }
}

void HUDController::OnBoosterStateChanged(const BoosterStateChangedSignal& signal) {
    if (signal.BoosterType == BoosterType::Experience) {
        // The old timer ends before a new one may start, so a booster activated again while
        // running does not leave two timers replaying the effect. Hiding the effect first makes
        // the following show start it afresh.
        _experienceEffectTimer.Dispose();
        SetShown(_experienceBoostEffect, false);
        if (signal.IsBoosterActive) {
            SetShown(_experienceBoostEffect, true);
            _experienceEffectTimer = _scheduler->Every(EXPERIENCE_EFFECT_PERIOD_SECONDS,
                                                       [this] { Replay(_experienceBoostEffect); });
        }
    }
    if (signal.BoosterType == BoosterType::Reward) {
        OnRewardUpgraded(_gameState->ActualFinishReward().Value());
        SetShown(_moneyBoostEffect, signal.IsBoosterActive);
    }
    UpgradeButton* button = GetUpgradeButton(signal.BoosterType);
    // The experience booster has no upgrade button, so its handling ends here.
    if (button == nullptr) {
        return;
    }
    button->SetBoosterPanelActive(signal.IsBoosterActive);
    // Writes the remaining time at once; otherwise the panel just opened would keep its old text
    // until the next periodic update.
    UpdateBoosterTimers();
}

UpgradeButton* HUDController::GetUpgradeButton(BoosterType type) const {
    switch (type) {
        case BoosterType::Reward:
            return _addRewardButton;
        case BoosterType::Speed:
            return _addSpeedButton;
        case BoosterType::Durability:
            return _addDurabilityButton;
        case BoosterType::Cars:
            return _addCarButton;
        default:
            return nullptr;
    }
}

void HUDController::UpdateBoosterTimers() {
    const auto& remaining = _boosters->BoosterRemainingSeconds();
    for (BoosterType type : BoostersManager::BOOSTER_ORDER) {
        const auto entry = remaining.find(type);
        // A booster that is not running keeps its last text; its panel is switched off by
        // OnBoosterStateChanged, not here.
        if (entry == remaining.end() || entry->second <= 0.0f) {
            continue;
        }
        UpgradeButton* button = GetUpgradeButton(type);
        if (button == nullptr) {
            break;
        }
        button->SetBoosterPanelTime(HudTexts::BoosterTime(entry->second));
    }
}

void HUDController::InitializeBoosterButtons() {
    // A second run would subscribe to the buttons again, and one press would then activate its
    // booster twice.
    if (_isBoosterButtonsInitialized) {
        return;
    }
    _isBoosterButtonsInitialized = true;
    // The rotation and its order. The first entry is the first offer, since
    // GetAvailableBoosterButtons never filters the reward button out. The speed button is wired
    // below but takes no turn here.
    _boosterButtons = {_boosterRewardButton, _boosterVehiclesButton, _boosterDurabilityButton,
                       _boosterExperienceButton};
    _availableBoosterButtons.reserve(_boosterButtons.size());
    InitialShowBoosterButtons();
    const std::pair<BoosterButton*, BoosterType> kinds[] = {
        {_boosterRewardButton, BoosterType::Reward},
        {_boosterSpeedButton, BoosterType::Speed},
        {_boosterDurabilityButton, BoosterType::Durability},
        {_boosterVehiclesButton, BoosterType::Cars},
        {_boosterExperienceButton, BoosterType::Experience}};
    for (const auto& [button, type] : kinds) {
        // The button and type are copied into the callback by name, because the loop's own
        // variables are gone by the time a press arrives and structured bindings cannot be
        // captured directly before C++20.
        _subscriptions.Add(button->OnClick().Add(
            [this, button = button, type = type] { OnBoosterButtonPressed(*button, type); }));
        _subscriptions.Add(
            button->OnExpired().Add([this](BoosterButton& expired) { DismissBoosterButton(expired); }));
    }
}

// Filters the rotation by the current cars level, keeping its order. The result is a shared member
// that the next call clears and refills, so callers should use the reference at once and not keep
// it.
const std::vector<BoosterButton*>& HUDController::GetAvailableBoosterButtons() {
    _upgrades->UpdateValues();
    const int carsLevel = _upgrades->CurrentCarsLevel().Value();
    _availableBoosterButtons.clear();
    for (BoosterButton* button : _boosterButtons) {
        // The two limits work in opposite directions: the durability offer begins at its level,
        // while the vehicles offer ends at its own. If both were 5, level 4 would offer vehicles
        // but not durability, and level 5 the reverse.
        if (carsLevel < DURABILITY_OFFER_CARS_LEVEL && button == _boosterDurabilityButton) {
            continue;
        }
        if (carsLevel >= NO_VEHICLES_OFFER_CARS_LEVEL && button == _boosterVehiclesButton) {
            continue;
        }
        _availableBoosterButtons.push_back(button);
    }
    return _availableBoosterButtons;
}

void HUDController::InitialShowBoosterButtons() {
    for (BoosterButton* button : _boosterButtons) {
        button->GetGameObject().SetActive(false);
    }
    const std::vector<BoosterButton*>& available = GetAvailableBoosterButtons();
    if (!available.empty()) {
        ShowBoosterButton(*available.front());
    }
    // Index 0 is the offer just shown, so the first cooldown moves on to index 1.
    _lastShownBoosterIndex = 0;
}

void HUDController::ShowBoosterButton(BoosterButton& button) {
    button.GetGameObject().SetActive(true);
    button.SetLifetime(GameBalanceConfig::Main()->BoosterButtonsLifeSeconds);
}

void HUDController::OnBoosterButtonPressed(BoosterButton& button, BoosterType type) {
    _boosters->OnBoosterButtonPressed(type);
    DismissBoosterButton(button);
}

// The common end of an offer, whether it was pressed or expired. The button has to be hidden
// first: while it is still shown, TryDelayBoosterButtonShow finds it and starts no cooldown.
void HUDController::DismissBoosterButton(BoosterButton& button) {
    button.Disable();
    TryDelayBoosterButtonShow();
}

// Starts the cooldown that leads to the next offer, unless one is already running or an offer of
// the rotation is still on screen. These two conditions keep the rotation to one pending timer and
// one shown offer.
void HUDController::TryDelayBoosterButtonShow() {
    if (_boosterButtonsTimer.IsActive() || ShownBoosterButton() != nullptr) {
        return;
    }
    _boosterButtonsTimer = _scheduler->After(GameBalanceConfig::Main()->BoosterCooldownSeconds, [this] {
        // The one-shot timer has fired: forget its handle so that the next cooldown can start.
        _boosterButtonsTimer.Release();
        const std::vector<BoosterButton*>& available = GetAvailableBoosterButtons();
        if (available.empty()) {
            return;
        }
        // The index counts within the filtered list, whose size may have changed since the last
        // offer; the remainder keeps it in range. With 3 offers, index 2 is followed by 0, and an
        // index of 3 left from a list of 4 leads to 1.
        _lastShownBoosterIndex = (_lastShownBoosterIndex + 1) % static_cast<int>(available.size());
        ShowBoosterButton(*available[static_cast<size_t>(_lastShownBoosterIndex)]);
        TryDelayBoosterButtonShow();
    });
}

// Looks through the rotation only, so it returns null before InitializeBoosterButtons has filled
// it.
BoosterButton* HUDController::ShownBoosterButton() const {
    for (BoosterButton* button : _boosterButtons) {
        if (button->IsShown()) {
            return button;
        }
    }
    return nullptr;
}

engine::RectTransform* HUDController::TutorialFinger() const {
    return _tutorialFinger;
}

// Reward comes before speed here, unlike in PriceSlot, so the positions must not be used as price
// indexes. An entry is null if the layout lacks that button.
std::vector<UpgradeButton*> HUDController::UpgradeButtons() const {
    return {_addCarButton, _addDurabilityButton, _addRewardButton, _addSpeedButton};
}

// Checks for null because callers may ask even when the layout was incomplete and Start wired
// nothing.
engine::RectTransform* HUDController::LevelUpButton() const {
    return _levelUpButton != nullptr ? _levelUpButton->GetGameObject().GetComponent<engine::RectTransform>()
                                     : nullptr;
}

engine::RectTransform* HUDController::GlobalMapButton() const {
    return _globalMapButton != nullptr
               ? _globalMapButton->GetGameObject().GetComponent<engine::RectTransform>()
               : nullptr;
}

// Without a canvas above the HUD the factor is 1, which leaves sizes unscaled.
float HUDController::CanvasScaleFactor() const {
    const engine::Canvas* canvas = GetGameObject().GetComponentInParent<engine::Canvas>();
    return canvas != nullptr ? canvas->ScaleFactor() : 1.0f;
}

void HUDController::SetDebugPanelsActive(bool isActive) {
    SetShown(_debugConsole, isActive);
    SetShown(_fpsCounter, isActive);
}

bool HUDController::IsShown(const engine::GameObject* object) {
    return object != nullptr && object->IsActiveSelf();
}

// Accepts null, which the optional debug widgets rely on when the layout leaves them out.
void HUDController::SetShown(engine::GameObject* object, bool isShown) {
    if (object != nullptr) {
        object->SetActive(isShown);
    }
}

void HUDController::Replay(engine::GameObject* object) {
    // Off and on again restarts the effect's animation.
    SetShown(object, false);
    SetShown(object, true);
}

}  // namespace zrv
