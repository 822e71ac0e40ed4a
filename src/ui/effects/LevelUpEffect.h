#pragma once

#include "ui/effects/AbstractVisualEffect.h"

namespace zrv {

// The level-up celebration; its look and animation are its template's.
class LevelUpEffect final : public AbstractVisualEffect {};

}  // namespace zrv
