#pragma once

#include <string>

namespace app {

// The world's shaders are written once in the common part of GLSL 3.30 and GLSL ES 3.00; the version line
// (and the precision a GLES shader needs) is put in front for the context in use.
class ShaderSource {
  public:
    enum class Dialect { DesktopGl33, Gles3 };
    // The dialect of the context this build draws with: WebGL2's in the browser, desktop OpenGL elsewhere.
#ifdef __EMSCRIPTEN__
    static constexpr Dialect CONTEXT_DIALECT = Dialect::Gles3;
#else
    static constexpr Dialect CONTEXT_DIALECT = Dialect::DesktopGl33;
#endif

    static std::string Compose(Dialect dialect, const char* body);
};

}  // namespace app
