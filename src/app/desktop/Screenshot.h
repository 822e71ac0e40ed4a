#pragma once

#include <string>

#include "engine/core/Result.h"

namespace app {

// Writes the current OpenGL back buffer as a PNG.
engine::Result<void> SaveScreenshot(const std::string& path, int widthPixels, int heightPixels);

}  // namespace app
