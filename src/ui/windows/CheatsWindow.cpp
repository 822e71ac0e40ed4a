/*
 * Binds a table of buttons to development actions that change the player's progress, the settings
 * store or the debug mode at once. Dependencies are injected first, Awake then finds and fills the
 * debug mode text, and Init subscribes the clicks. Money and level changes are written to the
 * portfolio and saved in the same call. The debug mode is not kept here: it is read from the game
 * controller whenever it is needed.
 */
#include "ui/windows/CheatsWindow.h"

#include <functional>
#include <string_view>
#include <utility>

#include "common/Money.h"
#include "economy/GameController.h"
#include "engine/ads/IRewardedAdService.h"
#include "engine/core/SceneManager.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "portfolio/PortfolioManager.h"
#include "ui/UiManager.h"
#include "ui/UiWidgets.h"
#include "ui/hud/HUDController.h"

namespace zrv {

// Compared as string views so that the characters are checked, not the addresses of two literals.
static_assert(std::string_view(CheatsWindow::DEBUG_MODE_KEY) == GameController::DEBUG_MODE_KEY,
              "the cheats window switches the game controller's debug mode");

void CheatsWindow::InjectDependencies(engine::Container& container) {
    AbstractUiElement::InjectDependencies(container);
    container.Call(this, &CheatsWindow::Construct);
}

// Keeps plain pointers and owns none of these objects, so they must outlive the window. Only
// adService and hud may be null, and the actions that use them check for it.
void CheatsWindow::Construct(GameController& gameController, PortfolioManager& portfolio,
                             engine::SceneManager& scenes, engine::SettingsStore& settings,
                             engine::IRewardedAdService* adService, HUDController* hud) {
    _gameController = &gameController;
    _portfolio = &portfolio;
    _scenes = &scenes;
    _settings = &settings;
    _adService = adService;
    _hud = hud;
}

// Filling the text asks the game controller for the mode, so the dependencies must be in place
// before this runs.
void CheatsWindow::Awake() {
    _debugModeText = UiWidgets::Find<engine::Text>(GetGameObject(), DEBUG_MODE_TEXT);
    UpdateDebugModeText();
}

engine::Result<void> CheatsWindow::Init(const std::shared_ptr<AbstractUiSetup>& /*setup*/) {
    using Action = void (CheatsWindow::*)();
    // Pairs each button's path with the method it runs. A new action needs an entry here, and its
    // button must then exist in the layout or Init fails.
    static constexpr std::pair<const char*, Action> ACTIONS[] = {
        {ADD_1T_MONEY_BUTTON, &CheatsWindow::Add1TMoney},
        {ADD_1K_MONEY_BUTTON, &CheatsWindow::Add1KMoney},
        {RESET_MONEY_BUTTON, &CheatsWindow::ResetMoney},
        {RESET_GAME_BUTTON, &CheatsWindow::ResetGame},
        {ADD_10_LEVELS_BUTTON, &CheatsWindow::Add10Levels},
        {SHOW_MEDIATION_DEBUGGER_BUTTON, &CheatsWindow::ShowMediationDebugger},
        {CLEAR_STORED_SETTINGS_BUTTON, &CheatsWindow::ClearStoredSettings},
        {SWITCH_DEBUG_MODE_BUTTON, &CheatsWindow::SwitchDebugMode},
    };
    engine::GameObject& root = GetGameObject();
    auto* close = UiWidgets::Find<engine::Button>(root, CLOSE_BUTTON);
    // The text was looked up in Awake, so Init fails if Awake has not run before it.
    if (close == nullptr || _debugModeText == nullptr) {
        return engine::Fail("its layout lacks the close button or the debug mode text");
    }
    // Drops the handlers of an earlier Init; otherwise one press would run its action twice, for
    // example adding 20 levels instead of 10.
    _clicks.Dispose();
    for (const auto& [path, action] : ACTIONS) {
        auto* button = UiWidgets::Find<engine::Button>(root, path);
        if (button == nullptr) {
            // The path itself is the error message, which tells which button is absent.
            return engine::Fail(path);
        }
        // The init capture copies the member pointer: C++17 does not allow a structured binding to
        // be captured by name alone.
        _clicks.Add(button->OnClick().Add([this, action = action] {
            // Presses that arrive while the window is closing are ignored.
            if (!IsClosing()) {
                (this->*action)();
            }
        }));
    }
    _clicks.Add(close->OnClick().Add([this] {
        if (!IsClosing()) {
            GetUiManager().Hide(*this);
        }
    }));
    return {};
}

// Sets the sum before saving, so that the save holds the new amount.
void CheatsWindow::AddMoney(const Money& amount) {
    _portfolio->Money().Set(_portfolio->Money().Value() + amount);
    _portfolio->Save();
}

void CheatsWindow::Add1TMoney() {
    AddMoney(Money(1'000'000'000'000LL));
}

void CheatsWindow::Add1KMoney() {
    AddMoney(Money(1'000));
}

void CheatsWindow::ResetMoney() {
    _portfolio->Money().Set(Money(0));
    _portfolio->Save();
}

// The save has to be gone before the first scene loads, since the start-up that follows must not
// find the old progress.
void CheatsWindow::ResetGame() {
    _portfolio->ClearGameSave();
    _scenes->LoadFirstScene();
}

void CheatsWindow::Add10Levels() {
    _portfolio->Level().Set(_portfolio->Level().Value() + ADDED_LEVELS);
    _portfolio->Save();
}

void CheatsWindow::ShowMediationDebugger() {
    if (_adService != nullptr) {
        _adService->ShowDiagnosticsScreen();
    }
}

// Empties the whole store, not just the debug mode key, and flushes right away so the deletion
// does not wait for a later write.
void CheatsWindow::ClearStoredSettings() {
    _settings->DeleteAll();
    _settings->Flush();
}

// Inverts the controller's current mode. The controller is set first because UpdateDebugModeText
// reads the mode back from it; a missing heads-up display only skips the panels.
void CheatsWindow::SwitchDebugMode() {
    const bool isDebugMode = !IsDebugMode();
    _gameController->SetIsDebugMode(isDebugMode);
    if (_hud != nullptr) {
        _hud->SetDebugPanelsActive(isDebugMode);
    }
    UpdateDebugModeText();
}

bool CheatsWindow::IsDebugMode() const {
    return _gameController->IsDebugMode();
}

void CheatsWindow::UpdateDebugModeText() {
    // Awake calls this before Init has checked the layout, so the text may still be null.
    if (_debugModeText != nullptr) {
        _debugModeText->SetText(IsDebugMode() ? DEBUG_MODE_ENABLED_TEXT : DEBUG_MODE_DISABLED_TEXT);
    }
}

}  // namespace zrv
