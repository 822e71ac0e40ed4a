#pragma once

#include <memory>

#include "ui/AbstractUiElement.h"
#include "ui/setups/SettingsWindowSetup.h"

namespace zrv {

// The settings window: sound, music and vibration switches reported through its setup.
// Its kind is known to the window manager now; its layout and widgets come with the window itself, and
// until then showing it takes the manager's missing-template path.
class SettingsWindow final : public AbstractUiElement {
  public:
    bool Init(const std::shared_ptr<AbstractUiSetup>& setup) override;

    const std::shared_ptr<SettingsWindowSetup>& Setup() const { return _setup; }

  private:
    std::shared_ptr<SettingsWindowSetup> _setup;
};

}  // namespace zrv
