#include "ui/windows/GlobalMapWindow.h"

namespace zrv {

bool GlobalMapWindow::Init(const std::shared_ptr<AbstractUiSetup>& setup) {
    // Shown without a setup; one given is kept.
    _setup = std::dynamic_pointer_cast<GlobalMapWindowSetup>(setup);
    return true;
}

}  // namespace zrv
