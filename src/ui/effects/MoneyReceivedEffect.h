#pragma once

#include "ui/effects/AbstractVisualEffect.h"

namespace zrv {

// The money-received celebration; its look and animation are its template's.
class MoneyReceivedEffect final : public AbstractVisualEffect {};

}  // namespace zrv
