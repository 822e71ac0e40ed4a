/*
 * Fills an offer with its reward and turns either button into one yes-or-no answer, passed to
 * CloseAndReport together with the setup's callback. Initialize resolves the widgets before it
 * touches the setup, so a failed lookup leaves _setup unchanged. The ads controller must have
 * arrived through Construct by then, because arming the video gate dereferences it.
 */
#include "ui/windows/InvestmentWindow.h"

#include "common/NumericsExtensions.h"
#include "engine/di/Container.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayoutLoader.h"
#include "services/IAdsController.h"
#include "ui/UiWidgets.h"

namespace zrv {

void InvestmentWindow::InjectDependencies(engine::Container& container) {
    AbstractUiElement::InjectDependencies(container);
    container.Call(this, &InvestmentWindow::Construct);
}

void InvestmentWindow::Construct(IAdsController& ads) {
    _ads = &ads;
}

engine::Result<void> InvestmentWindow::Initialize(std::shared_ptr<InvestmentWindowSetup> investmentSetup) {
    if (!FindWidgets()) {
        return engine::Fail("its layout lacks the reward text, the buttons or the loading panel");
    }
    _setup = std::move(investmentSetup);
    _rewardText->SetText("$" + NumericsExtensions::ToUIString(_setup->Reward));
    _getClick = _getButton->OnClick().Add([this] { OnGetPressed(); });
    _closeClick = _closeButton->OnClick().Add([this] { OnClosePressed(); });
    // Comes after the widget check because it dereferences the button and the loading panel;
    // OnHide is the counterpart that disarms the gate.
    _videoGate.Arm(*_ads, _getButton->GetGameObject(), *_loadingPanel, false);
    return {};
}

bool InvestmentWindow::FindWidgets() {
    engine::GameObject& root = GetGameObject();
    _rewardText = UiWidgets::Find<engine::Text>(root, REWARD_TEXT);
    _closeButton = UiWidgets::Find<engine::Button>(root, CLOSE_BUTTON);
    _getButton = UiWidgets::Find<engine::Button>(root, GET_BUTTON);
    _loadingPanel = engine::UiLayoutLoader::Find(root, LOADING_PANEL);
    // A single missing widget fails the opening, which lets the rest of the class use these
    // pointers without null checks.
    return _rewardText != nullptr && _closeButton != nullptr && _getButton != nullptr &&
           _loadingPanel != nullptr;
}

void InvestmentWindow::OnGetPressed() {
    CloseAndReport(_setup->OnClosed, true);
}

void InvestmentWindow::OnClosePressed() {
    CloseAndReport(_setup->OnClosed, false);
}

}  // namespace zrv
