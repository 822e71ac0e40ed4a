#include "ui/windows/SettingsWindow.h"

namespace zrv {

bool SettingsWindow::Init(const std::shared_ptr<AbstractUiSetup>& setup) {
    auto own = std::dynamic_pointer_cast<SettingsWindowSetup>(setup);
    if (!own) {
        return FailInit("it needs a SettingsWindowSetup");
    }
    _setup = std::move(own);
    return true;
}

}  // namespace zrv
