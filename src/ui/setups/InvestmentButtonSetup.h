#pragma once

#include <functional>

#include "ui/AbstractUiSetup.h"

namespace zrv {

// The falling investment button's record.
struct InvestmentButtonSetup : AbstractUiSetup {
    // The player pressed the button (before it is removed).
    std::function<void()> OnClick;
};

}  // namespace zrv
