#include "ui/windows/RateUsWindow.h"

namespace zrv {

bool RateUsWindow::Init(const std::shared_ptr<AbstractUiSetup>& setup) {
    auto own = std::dynamic_pointer_cast<RateUsWindowSetup>(setup);
    if (!own) {
        return FailInit("it needs a RateUsWindowSetup");
    }
    _setup = std::move(own);
    return true;
}

}  // namespace zrv
