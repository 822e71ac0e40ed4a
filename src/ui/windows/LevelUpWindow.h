#pragma once

#include <memory>

#include "engine/EngineFwd.h"
#include "engine/reactive/Subscription.h"
#include "ui/UiElementWith.h"
#include "ui/VideoGate.h"
#include "ui/setups/LevelUpWindowSetup.h"

namespace zrv {

class IAdsController;

// Offers the level-up reward, and more of it for a video. Reports the choice through
// LevelUpWindowSetup::OnClosed after it has closed: true for the video button, false for the close button.
class LevelUpWindow final : public UiElementWith<LevelUpWindowSetup> {
  public:
    // Widget paths in the layout.
    static constexpr const char* REWARD_TEXT = "Panel/RewardText";
    static constexpr const char* CLOSE_BUTTON = "Panel/CloseButton";
    static constexpr const char* CLAIM_DOUBLE_REWARD_BUTTON = "Panel/ClaimDoubleRewardButton";
    static constexpr const char* LOADING_PANEL = "Panel/LoadingPanel";

    void InjectDependencies(engine::Container& container) override;
    void Construct(IAdsController& ads);

    engine::Result<void> Initialize(std::shared_ptr<LevelUpWindowSetup> setup) override;
    void OnHide() override { _videoGate.Disarm(); }

    // The record of the current showing.
    const std::shared_ptr<LevelUpWindowSetup>& Setup() const { return _setup; }

  private:
    [[nodiscard]] bool FindWidgets();
    void OnClaimButtonClick();
    void OnCloseButtonClick();

    engine::Text* _rewardText = nullptr;
    engine::Button* _closeButton = nullptr;
    engine::Button* _claimDoubleRewardButton = nullptr;
    engine::GameObject* _loadingPanel = nullptr;
    IAdsController* _ads = nullptr;
    std::shared_ptr<LevelUpWindowSetup> _setup;
    VideoGate _videoGate;
    engine::Subscription _closeClick;
    engine::Subscription _claimClick;
};

}  // namespace zrv
