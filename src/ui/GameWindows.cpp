/*
 * Turns plain arguments into windows: a fresh setup record is filled, the callbacks are moved into
 * it, and the record is handed to UiManager::Show, which finds or creates the element and
 * initialises it. Kinds without parameters pass a null record. The pointer Show returns is
 * dropped, so a caller learns of a failed opening only from the manager's error line, and of the
 * player's answer only through the callbacks. No state is kept here; whether something is open is
 * the manager's knowledge.
 */
#include "ui/GameWindows.h"

#include <memory>
#include <utility>

#include "ui/UiManager.h"
#include "ui/effects/LevelUpEffect.h"
#include "ui/effects/MoneyReceivedEffect.h"
#include "ui/setups/BoosterWindowSetup.h"
#include "ui/setups/InvestmentButtonSetup.h"
#include "ui/setups/InvestmentWindowSetup.h"
#include "ui/setups/LevelUpWindowSetup.h"
#include "ui/setups/RateUsWindowSetup.h"
#include "ui/setups/SettingsWindowSetup.h"
#include "ui/setups/WelcomeBackWindowSetup.h"
#include "ui/windows/BoosterWindow.h"
#include "ui/windows/GlobalMapWindow.h"
#include "ui/windows/InvestmentButton.h"
#include "ui/windows/InvestmentWindow.h"
#include "ui/windows/LevelUpWindow.h"
#include "ui/windows/RateUsWindow.h"
#include "ui/windows/SettingsWindow.h"
#include "ui/windows/WelcomeBackWindow.h"

namespace zrv {

// Makes a new record on each call, so when the window is already open the manager initialises it
// again from this record and the earlier record is left unchanged.
void GameWindows::ShowLevelUpWindow(float reward, std::function<void(bool)> onClosed) {
    auto setup = std::make_shared<LevelUpWindowSetup>();
    setup->Reward = reward;
    setup->OnClosed = std::move(onClosed);
    _ui.Show<LevelUpWindow>(std::move(setup), CanvasType::BottomCanvas);
}

// The effect goes through the same open list as the windows, so a second call while it is open
// shows the same element again instead of adding another.
void GameWindows::ShowLevelUpEffect() {
    _ui.Show<LevelUpEffect>(nullptr, CanvasType::BottomCanvas);
}

void GameWindows::ShowMoneyReceivedEffect() {
    _ui.Show<MoneyReceivedEffect>(nullptr, CanvasType::BottomCanvas);
}

// Looks the effect up with GetWindow, which does not log, so hiding it when none is open is a
// silent no-op. Hide<MoneyReceivedEffect>() would write an error line in that case.
void GameWindows::HideMoneyReceivedEffect() {
    if (MoneyReceivedEffect* effect = _ui.GetWindow<MoneyReceivedEffect>()) {
        _ui.Hide(*effect);
    }
}

void GameWindows::ShowRateUsWindow(int32_t initialRate, std::function<void(int32_t)> onGameRate,
                                   std::function<void()> onCloseWithoutRate) {
    auto setup = std::make_shared<RateUsWindowSetup>();
    setup->OnGameRate = std::move(onGameRate);
    setup->OnCloseWithoutRate = std::move(onCloseWithoutRate);
    setup->InitialRate = initialRate;
    _ui.Show<RateUsWindow>(std::move(setup), CanvasType::BottomCanvas);
}

// Unlike HideMoneyReceivedEffect, this logs an error when no such window is open, so call it only
// after a showing.
void GameWindows::HideRateUsWindow() {
    _ui.Hide<RateUsWindow>();
}

// Needs two layouts: LoadShipped registers this kind only if the location panel's layout loads as
// well as the window's own.
void GameWindows::ShowGlobalMap() {
    _ui.Show<GlobalMapWindow>(nullptr, CanvasType::BottomCanvas);
}

void GameWindows::ShowSettingsWindow(std::function<void(bool)> onSoundsSwitched,
                                     std::function<void(bool)> onMusicSwitched,
                                     std::function<void(bool)> onVibrationSwitched) {
    auto setup = std::make_shared<SettingsWindowSetup>();
    setup->OnSoundsSwitched = std::move(onSoundsSwitched);
    setup->OnMusicSwitched = std::move(onMusicSwitched);
    setup->OnVibrationSwitched = std::move(onVibrationSwitched);
    _ui.Show<SettingsWindow>(std::move(setup), CanvasType::BottomCanvas);
}

// The offline time is a count of seconds with a fraction: 5400.0 stands for an hour and a half.
void GameWindows::ShowWelcomeBackWindow(const Money& reward, std::chrono::duration<double> offlineTime,
                                        std::function<void(bool)> onClosed) {
    auto setup = std::make_shared<WelcomeBackWindowSetup>();
    setup->Reward = reward;
    setup->OfflineTime = offlineTime;
    setup->OnClosed = std::move(onClosed);
    _ui.Show<WelcomeBackWindow>(std::move(setup), CanvasType::BottomCanvas);
}

void GameWindows::ShowBoosterWindow(BoosterType type, std::function<void(bool)> onClosed) {
    auto setup = std::make_shared<BoosterWindowSetup>();
    setup->BoosterType = type;
    setup->OnClosed = std::move(onClosed);
    _ui.Show<BoosterWindow>(std::move(setup), CanvasType::BottomCanvas);
}

// Asking again while a button is open restarts that one with the new callback; two never exist
// side by side through this path.
void GameWindows::ShowInvestmentButton(std::function<void()> onClick) {
    auto setup = std::make_shared<InvestmentButtonSetup>();
    setup->OnClick = std::move(onClick);
    _ui.Show<InvestmentButton>(std::move(setup), CanvasType::BottomCanvas);
}

void GameWindows::ShowInvestmentWindow(const Money& reward, std::function<void(bool)> onClosed) {
    auto setup = std::make_shared<InvestmentWindowSetup>();
    setup->Reward = reward;
    setup->OnClosed = std::move(onClosed);
    _ui.Show<InvestmentWindow>(std::move(setup), CanvasType::BottomCanvas);
}

}  // namespace zrv
