#pragma once

#include <string>

namespace app {

// Writes the current OpenGL back buffer as a PNG; false with `error` filled when it cannot.
bool SaveScreenshot(const std::string& path, int widthPixels, int heightPixels, std::string* error);

}  // namespace app
