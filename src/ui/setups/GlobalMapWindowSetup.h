#pragma once

#include "ui/AbstractUiSetup.h"

namespace zrv {

// The global map's record; the map needs nothing from its opener.
struct GlobalMapWindowSetup : AbstractUiSetup {};

}  // namespace zrv
