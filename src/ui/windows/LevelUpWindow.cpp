/*
 * Shows a level-up reward and passes the player's choice to CloseAndReport as true or false.
 * Initialize checks the layout and then the amount, and only afterwards stores the setup,
 * subscribes to the buttons and arms the video gate, so either failure leaves no new subscription
 * behind. Construct must have supplied the ads controller first.
 */
#include "ui/windows/LevelUpWindow.h"

#include <cmath>

#include "common/Money.h"
#include "common/NumericsExtensions.h"
#include "engine/di/Container.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayoutLoader.h"
#include "services/IAdsController.h"
#include "ui/UiWidgets.h"

namespace zrv {

void LevelUpWindow::InjectDependencies(engine::Container& container) {
    AbstractUiElement::InjectDependencies(container);
    container.Call(this, &LevelUpWindow::Construct);
}

void LevelUpWindow::Construct(IAdsController& ads) {
    _ads = &ads;
}

engine::Result<void> LevelUpWindow::Initialize(std::shared_ptr<LevelUpWindowSetup> levelUpSetup) {
    if (!FindWidgets()) {
        return engine::Fail("its layout lacks the reward text, the buttons or the loading panel");
    }
    // Stops NaN and both infinities before the conversion to Money; zero and negative rewards
    // pass.
    if (!std::isfinite(levelUpSetup->Reward)) {
        return engine::Fail("the reward is not a number");
    }
    _setup = std::move(levelUpSetup);
    _rewardText->SetText("$" + NumericsExtensions::ToUIString(Money::FromFloat(_setup->Reward)));
    _claimClick = _claimDoubleRewardButton->OnClick().Add([this] { OnClaimButtonClick(); });
    _closeClick = _closeButton->OnClick().Add([this] { OnCloseButtonClick(); });
    // Armed last, when the button and the panel are known to exist; OnHide disarms it.
    _videoGate.Arm(*_ads, _claimDoubleRewardButton->GetGameObject(), *_loadingPanel, false);
    return {};
}

bool LevelUpWindow::FindWidgets() {
    engine::GameObject& root = GetGameObject();
    _rewardText = UiWidgets::Find<engine::Text>(root, REWARD_TEXT);
    _closeButton = UiWidgets::Find<engine::Button>(root, CLOSE_BUTTON);
    _claimDoubleRewardButton = UiWidgets::Find<engine::Button>(root, CLAIM_DOUBLE_REWARD_BUTTON);
    _loadingPanel = engine::UiLayoutLoader::Find(root, LOADING_PANEL);
    // All four lookups have run by this point, and the click handlers and the gate rely on none of
    // them being null.
    return _rewardText != nullptr && _closeButton != nullptr && _claimDoubleRewardButton != nullptr &&
           _loadingPanel != nullptr;
}

void LevelUpWindow::OnClaimButtonClick() {
    CloseAndReport(_setup->OnClosed, true);
}

void LevelUpWindow::OnCloseButtonClick() {
    CloseAndReport(_setup->OnClosed, false);
}

}  // namespace zrv
