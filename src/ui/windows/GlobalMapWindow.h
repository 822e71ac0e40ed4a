#pragma once

#include <memory>

#include "ui/AbstractUiElement.h"
#include "ui/setups/GlobalMapWindowSetup.h"

namespace zrv {

// The global map: one panel per location, available or locked, to change track.
// Its kind is known to the window manager now; its layout and widgets come with the window itself, and
// until then showing it takes the manager's missing-template path.
class GlobalMapWindow final : public AbstractUiElement {
  public:
    bool Init(const std::shared_ptr<AbstractUiSetup>& setup) override;

    const std::shared_ptr<GlobalMapWindowSetup>& Setup() const { return _setup; }

  private:
    std::shared_ptr<GlobalMapWindowSetup> _setup;
};

}  // namespace zrv
