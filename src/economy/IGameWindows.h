#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "common/BoosterType.h"
#include "common/Money.h"

namespace zrv {

// What the economy shows the player: the pop-ups, the falling investment button and the celebration
// effects it opens. The economy only asks; the composition root binds this over the window manager
// (`GameWindows` in ui/). Every callback comes once, later, on the main thread.
class IGameWindows {
  public:
    virtual ~IGameWindows() = default;

    // The level-up reward before any video bonus; `onClosed(true)` when the player chose the video.
    virtual void ShowLevelUpWindow(float reward, std::function<void(bool)> onClosed) = 0;
    virtual void ShowLevelUpEffect() = 0;
    virtual void ShowMoneyReceivedEffect() = 0;
    // Hides the money-received effect if it is on screen.
    virtual void HideMoneyReceivedEffect() = 0;
    // `onGameRate` hears the stars given; `onCloseWithoutRate` a close without rating.
    virtual void ShowRateUsWindow(int32_t initialRate, std::function<void(int32_t)> onGameRate,
                                  std::function<void()> onCloseWithoutRate) = 0;
    virtual void HideRateUsWindow() = 0;
    virtual void ShowGlobalMap() = 0;
    // Each callback hears its switch's new state.
    virtual void ShowSettingsWindow(std::function<void(bool)> onSoundsSwitched,
                                    std::function<void(bool)> onMusicSwitched,
                                    std::function<void(bool)> onVibrationSwitched) = 0;
    // The offline income before any doubling and the whole time away; `onClosed(true)` when the player
    // chose to double it by video.
    virtual void ShowWelcomeBackWindow(const Money& reward, std::chrono::duration<double> offlineTime,
                                       std::function<void(bool)> onClosed) = 0;
    // `onClosed(true)` when the player pressed the get button.
    virtual void ShowBoosterWindow(BoosterType type, std::function<void(bool)> onClosed) = 0;
    // `onClick` when the player pressed the falling button (before it is removed).
    virtual void ShowInvestmentButton(std::function<void()> onClick) = 0;
    // The amount on offer; `onClosed(true)` when the player pressed the get button.
    virtual void ShowInvestmentWindow(const Money& reward, std::function<void(bool)> onClosed) = 0;
};

}  // namespace zrv
