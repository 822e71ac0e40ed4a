/*
 * Lets economy code open and close windows through IGameWindows without depending on the window
 * manager or on any setup type. Calls go straight to the one UiManager given at construction, and
 * answers return through the callbacks passed in.
 */
#pragma once

#include <tuple>

#include "economy/IGameWindows.h"

namespace zrv {

// Declared only, because a reference is all this header needs; the manager's templates are used in
// the source file.
class UiManager;

// The economy's windows over the window manager: each request becomes the window's setup record, shown
// on the bottom canvas.
class GameWindows final : public IGameWindows {
  public:
    using Dependencies = std::tuple<UiManager&>;
    // Stores the reference without taking ownership, so the manager must outlive this object.
    explicit GameWindows(UiManager& ui) : _ui(ui) {}

    void ShowLevelUpWindow(float reward, std::function<void(bool)> onClosed) override;
    void ShowLevelUpEffect() override;
    void ShowMoneyReceivedEffect() override;
    void HideMoneyReceivedEffect() override;
    void ShowRateUsWindow(int32_t initialRate, std::function<void(int32_t)> onGameRate,
                          std::function<void()> onCloseWithoutRate) override;
    void HideRateUsWindow() override;
    void ShowGlobalMap() override;
    void ShowSettingsWindow(std::function<void(bool)> onSoundsSwitched,
                            std::function<void(bool)> onMusicSwitched,
                            std::function<void(bool)> onVibrationSwitched) override;
    void ShowWelcomeBackWindow(const Money& reward, std::chrono::duration<double> offlineTime,
                               std::function<void(bool)> onClosed) override;
    void ShowBoosterWindow(BoosterType type, std::function<void(bool)> onClosed) override;
    void ShowInvestmentButton(std::function<void()> onClick) override;
    void ShowInvestmentWindow(const Money& reward, std::function<void(bool)> onClosed) override;

  private:
    // Being a reference, it is never null and cannot be pointed at another manager later.
    UiManager& _ui;
};

}  // namespace zrv
