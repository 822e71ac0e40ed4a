#pragma once

#include <functional>
#include <memory>

#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/ui/Ease.h"

namespace engine {

class Scheduler;

// Opacity and input gating for a widget and everything below it. Effective values combine every group
// up the chain: alphas multiply, and one non-interactable (or non-blocking) group switches its whole
// subtree off. At most one fade runs per group: starting one stops the fade running (whose completion is
// then never called); destroying the group stops it too. Main thread.
class CanvasGroup : public Component {
  public:
    ~CanvasGroup() override;

    float Alpha() const { return _alpha; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);
    [[nodiscard]] bool IsInteractable() const { return _isInteractable; }
    void SetInteractable(bool interactable) { _isInteractable = interactable; }
    [[nodiscard]] bool IsBlockingRaycasts() const { return _isBlockingRaycasts; }
    void SetBlockingRaycasts(bool blocking) { _isBlockingRaycasts = blocking; }

    // Product of the alphas of this group and the groups above it.
    float EffectiveAlpha() const;

    // Fades the alpha from its current value to `target` over `duration` seconds of game time, one step
    // per frame in the scheduler's tick phase; `onComplete` runs once the target is set. Disposing the
    // returned handle stops the fade where it is, without completion. Prefer Tween::Fade.
    [[nodiscard]] Subscription FadeTo(Scheduler& scheduler, float target, float duration,
                                      std::function<void()> onComplete, Ease ease = DEFAULT_EASE);
    [[nodiscard]] bool IsFading() const { return _fade != nullptr; }

  private:
    struct Fade;
    void StopFade();

    float _alpha = 1.0f;
    bool _isInteractable = true;
    bool _isBlockingRaycasts = true;
    std::shared_ptr<Fade> _fade;
    Subscription _fadeTick;
};

}  // namespace engine
