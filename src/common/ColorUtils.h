#pragma once

#include "engine/math/Color.h"

namespace zrv {

namespace ColorUtils {

// The red, green and blue of `color` with the given alpha.
constexpr engine::Color WithAlpha(const engine::Color& color, float alpha) {
    return {color.r, color.g, color.b, alpha};
}

}  // namespace ColorUtils

}  // namespace zrv
