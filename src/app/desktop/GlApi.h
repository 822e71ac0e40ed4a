#pragma once

// The OpenGL the front end draws with: desktop OpenGL 3.3 core through epoxy, or OpenGL ES 3.0 in the
// browser, where WebGL2 provides it. The drawing code is the same for both; only the shading language's
// first lines differ.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace app {

#ifdef __EMSCRIPTEN__
// GLSL ES 3.00 (WebGL2): float precision must be stated in fragment shaders.
inline constexpr const char* GLSL_VERSION = "#version 300 es";
inline constexpr const char* GLSL_PREAMBLE = "#version 300 es\nprecision highp float;\n";
#else
inline constexpr const char* GLSL_VERSION = "#version 330 core";
inline constexpr const char* GLSL_PREAMBLE = "#version 330 core\n";
#endif

}  // namespace app
