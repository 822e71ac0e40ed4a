/*
 * Runs the star rating: a press updates the fill and _rate and is reported at once, while closing
 * reports only if _rate is still 0. Initialize resets that state and subscribes one handler per
 * star.
 */
#include "ui/windows/RateUsWindow.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UiManager.h"
#include "ui/UiWidgets.h"

namespace zrv {

engine::Result<void> RateUsWindow::Initialize(std::shared_ptr<RateUsWindowSetup> own) {
    if (!FindWidgets()) {
        return engine::Fail("its layout lacks the close button, the stars, their fill or the text");
    }
    _setup = std::move(own);
    // InitialRate only affects the fill drawn below; closing with prefilled stars still counts as
    // unrated.
    _rate = 0;
    _closeClick = _closeButton->OnClick().Add([this] { OnCloseClick(); });
    SetFill(_setup->InitialRate);
    // The bag collects subscriptions, so old ones are dropped first; otherwise a repeated
    // Initialize would report a star twice.
    _starClicks.Dispose();
    for (int32_t k = 1; k <= STAR_COUNT; ++k) {
        _starClicks.Add(
            _starButtons[static_cast<size_t>(k - 1)]->OnClick().Add([this, k] { OnStarClick(k); }));
    }
    _text->SetText(INVITATION_TEXT);
    return {};
}

bool RateUsWindow::FindWidgets() {
    engine::GameObject& root = GetGameObject();
    _closeButton = UiWidgets::Find<engine::Button>(root, CLOSE_BUTTON);
    _starsFill = UiWidgets::Find<engine::Image>(root, STARS_FILL);
    _text = UiWidgets::Find<engine::Text>(root, TEXT);
    bool isComplete = _closeButton != nullptr && _starsFill != nullptr && _text != nullptr;
    for (size_t i = 0; i < STAR_BUTTONS.size(); ++i) {
        _starButtons[i] = UiWidgets::Find<engine::Button>(root, STAR_BUTTONS[i]);
        isComplete = isComplete && _starButtons[i] != nullptr;
    }
    return isComplete;
}

void RateUsWindow::OnStarClick(int32_t rate) {
    if (IsClosing()) {
        return;
    }
    // Stars 4 and 5 leave the text as it is, which is the invitation unless a lower star was
    // pressed before.
    if (rate <= MAX_THANKED_RATE) {
        _text->SetText(THANK_YOU_TEXT);
    }
    _rate = rate;
    SetFill(rate);
    if (_setup->OnGameRate) {
        _setup->OnGameRate(rate);
    }
}

void RateUsWindow::OnCloseClick() {
    if (IsClosing()) {
        return;
    }
    // The setup outlives the hide: the callback may open other windows.
    std::shared_ptr<RateUsWindowSetup> setup = _setup;
    // Copied before the hide, like the setup, so nothing after it reads the window's members.
    const bool isRated = _rate != 0;
    GetUiManager().Hide(*this);
    if (!isRated && setup->OnCloseWithoutRate) {
        setup->OnCloseWithoutRate();
    }
}

void RateUsWindow::SetFill(int32_t stars) {
    // Cast to float to avoid integer division: 3 stars give 0.6, not 0.
    _starsFill->SetFillAmount(static_cast<float>(stars) / static_cast<float>(STAR_COUNT));
}

}  // namespace zrv
