#pragma once

#include <memory>
#include <vector>

#include "engine/reactive/Subscription.h"
#include "ui/AbstractUiElement.h"

namespace zrv {

// A celebration element that closes itself AUTO_CLOSE_SECONDS after each initialisation. Every
// initialisation starts its own timer and keeps the earlier ones, so an effect shown again while open
// still closes AUTO_CLOSE_SECONDS after its first showing; the later timers then find it closed.
class AbstractVisualEffect : public AbstractUiElement {
  public:
    static constexpr float AUTO_CLOSE_SECONDS = 3.0f;

    // The setup is ignored.
    engine::Result<void> Init(const std::shared_ptr<AbstractUiSetup>& setup) override;

  protected:
    AbstractVisualEffect() = default;

  private:
    void OnAutoCloseTimer();

    std::vector<engine::Subscription> _autoCloseTimers;
};

}  // namespace zrv
