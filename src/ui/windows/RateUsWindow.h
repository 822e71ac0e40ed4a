#pragma once

#include <memory>

#include "ui/AbstractUiElement.h"
#include "ui/setups/RateUsWindowSetup.h"

namespace zrv {

// The rate-us window: stars, rate and close, reported through its setup.
// Its kind is known to the window manager now; its layout and widgets come with the window itself, and
// until then showing it takes the manager's missing-template path.
class RateUsWindow final : public AbstractUiElement {
  public:
    bool Init(const std::shared_ptr<AbstractUiSetup>& setup) override;

    const std::shared_ptr<RateUsWindowSetup>& Setup() const { return _setup; }

  private:
    std::shared_ptr<RateUsWindowSetup> _setup;
};

}  // namespace zrv
