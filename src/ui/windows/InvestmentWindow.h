#pragma once

#include <memory>

#include "engine/EngineFwd.h"
#include "engine/reactive/Subscription.h"
#include "ui/UiElementWith.h"
#include "ui/VideoGate.h"
#include "ui/setups/InvestmentWindowSetup.h"

namespace zrv {

class IAdsController;

// Offers an amount of money for a video. Reports the choice through InvestmentWindowSetup::OnClosed after
// it has closed: true for the get (video) button, false for the close button.
class InvestmentWindow final : public UiElementWith<InvestmentWindowSetup> {
  public:
    // Widget paths in the layout.
    static constexpr const char* REWARD_TEXT = "Panel/RewardText";
    static constexpr const char* CLOSE_BUTTON = "Panel/CloseButton";
    static constexpr const char* GET_BUTTON = "Panel/GetButton";
    static constexpr const char* LOADING_PANEL = "Panel/LoadingPanel";

    void InjectDependencies(engine::Container& container) override;
    void Construct(IAdsController& ads);

    engine::Result<void> Initialize(std::shared_ptr<InvestmentWindowSetup> setup) override;
    void OnHide() override { _videoGate.Disarm(); }

  private:
    [[nodiscard]] bool FindWidgets();
    void OnGetPressed();
    void OnClosePressed();

    engine::Text* _rewardText = nullptr;
    engine::Button* _closeButton = nullptr;
    engine::Button* _getButton = nullptr;
    engine::GameObject* _loadingPanel = nullptr;
    IAdsController* _ads = nullptr;
    std::shared_ptr<InvestmentWindowSetup> _setup;
    VideoGate _videoGate;
    engine::Subscription _closeClick;
    engine::Subscription _getClick;
};

}  // namespace zrv
