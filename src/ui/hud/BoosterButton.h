#pragma once

#include "engine/EngineFwd.h"
#include "engine/reactive/CallbackList.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace zrv {

class AudioManager;

// A booster offer of the heads-up display: shown for a lifetime that a bar counts down, then it expires.
// The button widget is on its own object; the bar's fill is at LIFETIME_BAR_FILL below it. Main thread.
class BoosterButton : public engine::Component {
  public:
    static constexpr const char* LIFETIME_BAR_FILL = "LifetimeBar/Fill";
    static constexpr const char* EXPIRED_MESSAGE = "Button expired!";

    // The audio manager is optional (silent without one).
    void InjectDependencies(engine::Container& container) override;
    void OnDestroy() override;

    // A press on the button.
    engine::CallbackList<>& OnClick() { return _onClick; }
    // The lifetime ran out; called with this button.
    engine::CallbackList<BoosterButton&>& OnExpired() { return _onExpired; }

    // Shows the lifetime from full and counts it down once per frame; plays the booster sound. A running
    // countdown is replaced. The caller shows the button.
    void SetLifetime(float seconds);
    // Plays the booster sound, stops the countdown without expiring and hides the button.
    void Disable();

    float RemainingSeconds() const { return _remainingSeconds; }
    float TotalSeconds() const { return _totalSeconds; }
    [[nodiscard]] bool IsCountingDown() const { return _timerDisposable.IsActive(); }
    // Whether the button's object is shown.
    [[nodiscard]] bool IsShown() const;

  private:
    void UpdateTimer(float dt);
    void OnTimerExpired();
    void PlaySound();

    engine::Button* _button = nullptr;
    engine::Image* _lifetimeBar = nullptr;
    AudioManager* _audio = nullptr;
    engine::Scheduler* _scheduler = nullptr;
    float _remainingSeconds = 0.0f;
    float _totalSeconds = 0.0f;

    engine::CallbackList<> _onClick;
    engine::CallbackList<BoosterButton&> _onExpired;
    engine::Subscription _buttonClick;
    engine::Subscription _timerDisposable;
};

}  // namespace zrv
