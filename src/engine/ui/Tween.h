#pragma once

#include <functional>

#include "engine/reactive/Subscription.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Ease.h"

namespace engine {

class Scheduler;

// The tweening service: fades in game time on the main loop (stopped while the application is paused).
class Tween {
  public:
    using Dependencies = std::tuple<Scheduler&>;
    explicit Tween(Scheduler& scheduler) : _scheduler(scheduler) {}

    // Fades `group`'s alpha to `target` over `duration` seconds, then calls `onComplete`. See
    // CanvasGroup::FadeTo for the rules.
    [[nodiscard]] Subscription Fade(CanvasGroup& group, float target, float duration,
                                    std::function<void()> onComplete = {}, Ease ease = DEFAULT_EASE) {
        return group.FadeTo(_scheduler, target, duration, std::move(onComplete), ease);
    }

  private:
    Scheduler& _scheduler;
};

}  // namespace engine
