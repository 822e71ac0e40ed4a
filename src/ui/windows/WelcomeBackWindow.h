#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "engine/EngineFwd.h"
#include "engine/reactive/Subscription.h"
#include "ui/UiElementWith.h"
#include "ui/VideoGate.h"
#include "ui/setups/WelcomeBackWindowSetup.h"

namespace zrv {

class IAdsController;

// Shows the offline income and the time away (at most the paid cap), and offers to double the income for
// a video. Reports the choice through WelcomeBackWindowSetup::OnClosed after it has closed: true for the
// video button, false for the close button or when the application is paused while it is open.
class WelcomeBackWindow final : public UiElementWith<WelcomeBackWindowSetup> {
  public:
    // Widget paths in the layout.
    static constexpr const char* REWARD_TEXT = "Panel/RewardText";
    static constexpr const char* OFFLINE_TIME_TEXT = "Panel/OfflineTimeText";
    static constexpr const char* CLOSE_BUTTON = "Panel/CloseButton";
    static constexpr const char* CLAIM_DOUBLE_REWARD_BUTTON = "Panel/ClaimDoubleRewardButton";
    static constexpr const char* NO_INTERNET_PANEL = "Panel/NoInternetPanel";

    void InjectDependencies(engine::Container& container) override;
    void Construct(IAdsController& adsController);

    engine::Result<void> Initialize(std::shared_ptr<WelcomeBackWindowSetup> setup) override;
    void OnHide() override { _videoGate.Disarm(); }
    void OnApplicationPause(bool isPaused) override;

    // The time line: the time away capped at `capHours` ("1h 0m " from an hour on, else "59m 59s "; hours
    // within a day, whole seconds), then " \ ", then the cap in green ("<color="green"> 8 h</color>").
    // A negative time away reads as none.
    static std::string FormatOfflineTime(std::chrono::duration<double> offlineTime, float capHours);

  private:
    [[nodiscard]] bool FindWidgets();
    void OnClaimButtonClick();
    void OnCloseButtonClick();

    engine::Text* _rewardText = nullptr;
    engine::Text* _offlineTimeText = nullptr;
    engine::Button* _closeButton = nullptr;
    engine::Button* _claimDoubleRewardButton = nullptr;
    engine::GameObject* _noInternetPanel = nullptr;
    IAdsController* _adsController = nullptr;
    std::shared_ptr<WelcomeBackWindowSetup> _setup;
    VideoGate _videoGate;
    engine::Subscription _closeClick;
    engine::Subscription _claimClick;
};

}  // namespace zrv
