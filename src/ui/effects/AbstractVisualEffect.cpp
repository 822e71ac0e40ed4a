#include "ui/effects/AbstractVisualEffect.h"

#include "engine/time/Scheduler.h"
#include "ui/UiManager.h"

namespace zrv {

engine::Result<void> AbstractVisualEffect::Init(const std::shared_ptr<AbstractUiSetup>& /*setup*/) {
    // The timers die with the effect, so one never fires for an effect that is gone.
    _autoCloseTimers.push_back(GetScheduler().After(AUTO_CLOSE_SECONDS, [this] { OnAutoCloseTimer(); }));
    return {};
}

void AbstractVisualEffect::OnAutoCloseTimer() {
    // Closed already (by an earlier timer or by its opener) and still fading out: nothing to do.
    if (IsClosing() || !GetUiManager().IsOpen(*this)) {
        return;
    }
    GetUiManager().Hide(*this);
}

}  // namespace zrv
