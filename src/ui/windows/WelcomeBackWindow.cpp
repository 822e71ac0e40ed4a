/*
 * Fills the window's texts, wires its two buttons and closes it with an answer. Construct has to
 * run before Initialize, which dereferences the ads controller stored there. Both buttons and an
 * application pause end in CloseAndReport with the callback held by _setup, the state these paths
 * share. The video gate is armed as the last step of Initialize and disarmed in OnHide.
 */
#include "ui/windows/WelcomeBackWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "balance/GameBalanceConfig.h"
#include "common/NumericsExtensions.h"
#include "engine/di/Container.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayoutLoader.h"
#include "services/IAdsController.h"
#include "ui/UiManager.h"
#include "ui/UiWidgets.h"

namespace zrv {

void WelcomeBackWindow::InjectDependencies(engine::Container& container) {
    AbstractUiElement::InjectDependencies(container);
    container.Call(this, &WelcomeBackWindow::Construct);
}

void WelcomeBackWindow::Construct(IAdsController& adsController) {
    _adsController = &adsController;
}

engine::Result<void> WelcomeBackWindow::Initialize(std::shared_ptr<WelcomeBackWindowSetup> welcomeSetup) {
    // Both checks come before any member except the widget pointers is changed, so a failed first
    // Initialize leaves _setup empty and OnApplicationPause does nothing.
    if (!FindWidgets()) {
        return engine::Fail("its layout lacks the texts, the buttons or the no-internet panel");
    }
    const GameBalance* balance = GameBalanceConfig::Main();
    if (balance == nullptr) {
        return engine::Fail("the game balance table is not loaded");
    }
    // The setup must not be null: the reward and the time away are read from it right below.
    _setup = std::move(welcomeSetup);
    _rewardText->SetText("$" + NumericsExtensions::ToUIString(_setup->Reward));
    _offlineTimeText->SetText(FormatOfflineTime(_setup->OfflineTime, balance->OfflineGameWithManagerHours));
    // The handlers capture this window, so their subscriptions are kept as its members.
    _claimClick = _claimDoubleRewardButton->OnClick().Add([this] { OnClaimButtonClick(); });
    _closeClick = _closeButton->OnClick().Add([this] { OnCloseButtonClick(); });
    _videoGate.Arm(*_adsController, _claimDoubleRewardButton->GetGameObject(), *_noInternetPanel, true);
    return {};
}

void WelcomeBackWindow::OnApplicationPause(bool isPaused) {
    // Only while open: a window fading out has answered already.
    if (isPaused && _setup && !IsClosing() && GetUiManager().IsOpen(*this)) {
        OnCloseButtonClick();
    }
}

std::string WelcomeBackWindow::FormatOfflineTime(std::chrono::duration<double> offlineTime, float capHours) {
    // A cap of 8 hours gives 28800 seconds; a negative cap counts as zero.
    const double capSeconds = std::max(0.0, static_cast<double>(capHours) * 3600.0);
    double shownSeconds = offlineTime.count();
    // Written as a negation so that NaN, which fails every ordering comparison, becomes zero as
    // well.
    if (!(shownSeconds > 0.0)) {
        shownSeconds = 0.0;
    }
    shownSeconds = std::min(shownSeconds, capSeconds);
    // Components of whole seconds, as a time span shows them; whole days are not shown.
    const auto total = static_cast<int64_t>(std::floor(shownSeconds));
    // For 3725 seconds under an 8 hour cap this gives 1 hour, 2 minutes and 5 seconds; the form
    // used from an hour on drops the seconds and reads "1h 2m ".
    const int64_t hours = total / 3600 % 24;
    const int64_t minutes = total / 60 % 60;
    const int64_t seconds = total % 60;
    const std::string timePart = shownSeconds >= 3600.0 ? fmt::format("{}h {}m ", hours, minutes)
                                                        : fmt::format("{}m {}s ", minutes, seconds);
    const std::string capPart = fmt::format("<color=\"green\"> {} h</color>", capHours);
    return timePart + " \\ " + capPart;
}

bool WelcomeBackWindow::FindWidgets() {
    engine::GameObject& root = GetGameObject();
    _rewardText = UiWidgets::Find<engine::Text>(root, REWARD_TEXT);
    _offlineTimeText = UiWidgets::Find<engine::Text>(root, OFFLINE_TIME_TEXT);
    _closeButton = UiWidgets::Find<engine::Button>(root, CLOSE_BUTTON);
    _claimDoubleRewardButton = UiWidgets::Find<engine::Button>(root, CLAIM_DOUBLE_REWARD_BUTTON);
    _noInternetPanel = engine::UiLayoutLoader::Find(root, NO_INTERNET_PANEL);
    return _rewardText != nullptr && _offlineTimeText != nullptr && _closeButton != nullptr &&
           _claimDoubleRewardButton != nullptr && _noInternetPanel != nullptr;
}

void WelcomeBackWindow::OnClaimButtonClick() {
    CloseAndReport(_setup->OnClosed, true);
}

void WelcomeBackWindow::OnCloseButtonClick() {
    CloseAndReport(_setup->OnClosed, false);
}

}  // namespace zrv
