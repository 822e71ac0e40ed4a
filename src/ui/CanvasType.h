#pragma once

#include <cstdint>

namespace zrv {

// The layer a managed element is placed in.
enum class CanvasType : int32_t {
    BottomCanvas = 0,
    TopCanvas = 1,
};

}  // namespace zrv
