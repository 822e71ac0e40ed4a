#pragma once

#include "engine/math/Color.h"

namespace zrv {

class ColorUtils {
  public:
    // The red, green and blue of `color` with the given alpha.
    static constexpr engine::Color WithAlpha(const engine::Color& color, float alpha) {
        return {color.r, color.g, color.b, alpha};
    }
};

}  // namespace zrv
