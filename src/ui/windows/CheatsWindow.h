#pragma once

#include <array>
#include <memory>

#include "engine/EngineFwd.h"
#include "engine/reactive/DisposableBag.h"
#include "ui/AbstractUiElement.h"

namespace zrv {

class GameController;
class HUDController;
class Money;
class PortfolioManager;

// Development actions behind the settings window's hidden sequence: money, levels, a fresh game, the ad
// service's diagnostics screen, clearing the settings store and the debug mode. Shown without a setup.
class CheatsWindow final : public AbstractUiElement {
  public:
    static constexpr const char* DEBUG_MODE_KEY = "zrv_debug_mode";
    static constexpr const char* DEBUG_MODE_ENABLED_TEXT = "Debug mode <color=\"green\">ENABLED</color>";
    static constexpr const char* DEBUG_MODE_DISABLED_TEXT = "Debug mode <color=\"red\">DISABLED</color>";
    static constexpr int ADDED_LEVELS = 10;

    // Widget paths in the layout: one button per action, named after it.
    static constexpr const char* DEBUG_MODE_TEXT = "Panel/DebugModeText";
    static constexpr const char* CLOSE_BUTTON = "Panel/CloseButton";
    static constexpr const char* ADD_1T_MONEY_BUTTON = "Panel/Add1TMoney";
    static constexpr const char* ADD_1K_MONEY_BUTTON = "Panel/Add1KMoney";
    static constexpr const char* RESET_MONEY_BUTTON = "Panel/ResetMoney";
    static constexpr const char* RESET_GAME_BUTTON = "Panel/ResetGame";
    static constexpr const char* ADD_10_LEVELS_BUTTON = "Panel/Add10Levels";
    static constexpr const char* SHOW_MEDIATION_DEBUGGER_BUTTON = "Panel/ShowMediationDebugger";
    static constexpr const char* CLEAR_STORED_SETTINGS_BUTTON = "Panel/ClearStoredSettings";
    static constexpr const char* SWITCH_DEBUG_MODE_BUTTON = "Panel/SwitchDebugMode";

    void InjectDependencies(engine::Container& container) override;
    // The ad service and the heads-up display are optional (tools and tests without them).
    void Construct(GameController& gameController, PortfolioManager& portfolio, engine::SceneManager& scenes,
                   engine::SettingsStore& settings, engine::IRewardedAdService* adService,
                   HUDController* hud);

    // Shows the debug mode as stored.
    void Awake() override;
    engine::Result<void> Init(const std::shared_ptr<AbstractUiSetup>& setup) override;

    void Add1TMoney();
    void Add1KMoney();
    void ResetMoney();
    // Clears the save, then loads the application's first scene: the whole start-up runs again.
    void ResetGame();
    void Add10Levels();
    void ShowMediationDebugger();
    void ClearStoredSettings();
    void SwitchDebugMode();

    // On exactly when the key holds 1.
    [[nodiscard]] bool IsDebugMode() const;

  private:
    void UpdateDebugModeText();
    void AddMoney(const Money& amount);

    GameController* _gameController = nullptr;
    PortfolioManager* _portfolio = nullptr;
    engine::SceneManager* _scenes = nullptr;
    engine::SettingsStore* _settings = nullptr;
    engine::IRewardedAdService* _adService = nullptr;
    HUDController* _hud = nullptr;
    engine::Text* _debugModeText = nullptr;
    engine::DisposableBag _clicks;
};

}  // namespace zrv
