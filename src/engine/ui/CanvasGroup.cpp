/*
 * Multiplies group alphas up the parent chain and runs timed fades. A fade's state sits in a block
 * shared by the group and the tick callback, while the returned handle holds it weakly; clearing
 * its Group pointer ends the fade for all of them.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/time/Scheduler.h"

namespace engine {

struct CanvasGroup::Fade {
    CanvasGroup* Group;  // null once the fade stopped or the group is gone
    float From;
    float To;
    float Duration;
    float Elapsed = 0.0f;
    Ease Curve;
    std::function<void()> OnComplete;
};

CanvasGroup::~CanvasGroup() {
    StopFade();
}

void CanvasGroup::SetAlpha(float alpha) {
    _alpha = std::clamp(alpha, 0.0f, 1.0f);
}

float CanvasGroup::EffectiveAlpha() const {
    float alpha = 1.0f;
    for (const GameObject* o = &GetGameObject(); o != nullptr; o = o->Parent()) {
        if (const CanvasGroup* group = o->GetComponent<CanvasGroup>()) {
            alpha *= group->_alpha;
        }
    }
    return alpha;
}

void CanvasGroup::StopFade() {
    if (_fade) {
        _fade->Group = nullptr;
        _fade.reset();
    }
    _fadeTick.Dispose();
}

Subscription CanvasGroup::FadeTo(Scheduler& scheduler, float target, float duration,
                                 std::function<void()> onComplete, Ease ease) {
    StopFade();
    auto fade = std::make_shared<Fade>(Fade{this, _alpha, std::clamp(target, 0.0f, 1.0f),
                                            std::max(duration, 0.0f), 0.0f, ease, std::move(onComplete)});
    _fade = fade;
    _fadeTick = scheduler.EveryFrame([fade](float dt) {
        CanvasGroup* group = fade->Group;
        if (group == nullptr) {
            return;
        }
        fade->Elapsed += dt;
        // A zero duration finishes on the first tick instead of dividing by zero. With OutQuad,
        // 0.5 s into a 2 s fade from 1 to 0, t is 0.25, the eased value 0.4375 and the alpha
        // 0.5625.
        const float t = fade->Duration <= 0.0f ? 1.0f : fade->Elapsed / fade->Duration;
        group->_alpha = fade->From + (fade->To - fade->From) * Evaluate(fade->Curve, t);
        if (t < 1.0f) {
            return;
        }
        group->_alpha = fade->To;
        auto onComplete = std::move(fade->OnComplete);
        // Stopping after the completion would kill a fade it had just started.
        group->StopFade();  // the completion may start the next fade
        if (onComplete) {
            onComplete();
        }
    });
    std::weak_ptr<Fade> weak = fade;
    return Subscription([weak] {
        // A handle kept from an earlier fade finds Group null or the block gone, so it can't stop
        // a newer fade.
        if (auto f = weak.lock(); f && f->Group != nullptr) {
            f->Group->StopFade();
        }
    });
}

}  // namespace engine
