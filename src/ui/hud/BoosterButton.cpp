/*
 * Counts a booster offer down and forwards its button's clicks. SetLifetime starts a per-frame
 * callback that lowers the remaining time and the bar's fill, then raises the expiry; Disable ends
 * the countdown without it. InjectDependencies has to run first, since SetLifetime counts nothing
 * without a scheduler.
 */
#include "ui/hud/BoosterButton.h"

#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Scheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "services/AudioManager.h"
#include "services/SoundType.h"
#include "ui/UiWidgets.h"

namespace zrv {

void BoosterButton::InjectDependencies(engine::Container& container) {
    _audio = container.TryResolve<AudioManager>();
    _scheduler = &container.Resolve<engine::Scheduler>();
    // Looked up once, so that a repeated injection does not subscribe to a button already found.
    if (_button == nullptr) {
        _button = GetGameObject().GetComponent<engine::Button>();
        _lifetimeBar = UiWidgets::Find<engine::Image>(GetGameObject(), LIFETIME_BAR_FILL);
        if (_button != nullptr) {
            _buttonClick = _button->OnClick().Add([this] { _onClick.Invoke(); });
        }
    }
}

void BoosterButton::OnDestroy() {
    _timerDisposable.Dispose();
    _buttonClick.Dispose();
}

bool BoosterButton::IsShown() const {
    return GetGameObject().IsActiveSelf();
}

void BoosterButton::SetLifetime(float seconds) {
    _timerDisposable.Dispose();
    _totalSeconds = seconds;
    _remainingSeconds = seconds;
    if (_lifetimeBar != nullptr) {
        _lifetimeBar->SetFillAmount(1.0f);
    }
    PlaySound();
    if (_scheduler == nullptr) {
        return;
    }
    _timerDisposable = _scheduler->EveryFrame([this](float dt) {
        // The expiry comes one frame after the time runs out: with a lifetime of 1 s and frames of
        // 0.5 s, the first two frames bring it to 0 and the third reports it.
        if (_remainingSeconds > 0.0f) {
            UpdateTimer(dt);
            return;
        }
        _timerDisposable.Dispose();
        OnTimerExpired();
    });
}

void BoosterButton::UpdateTimer(float dt) {
    _remainingSeconds -= dt;
    if (_lifetimeBar != nullptr && _totalSeconds > 0.0f) {
        _lifetimeBar->SetFillAmount(_remainingSeconds / _totalSeconds);
    }
}

void BoosterButton::OnTimerExpired() {
    engine::Log::Info(EXPIRED_MESSAGE);
    _onExpired.Invoke(*this);
}

void BoosterButton::Disable() {
    PlaySound();
    _timerDisposable.Dispose();
    _remainingSeconds = 0.0f;
    _totalSeconds = 0.0f;
    GetGameObject().SetActive(false);
}

void BoosterButton::PlaySound() {
    if (_audio != nullptr) {
        _audio->PlaySound(SoundType::BoosterShownHidden);
    }
}

}  // namespace zrv
