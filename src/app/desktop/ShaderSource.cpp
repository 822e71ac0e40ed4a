/*
 * Puts the header of the chosen dialect before a shader body, which must have no #version of its
 * own.
 */
#include "app/desktop/ShaderSource.h"

namespace app {

std::string ShaderSource::Compose(Dialect dialect, const char* body) {
    if (dialect == Dialect::Gles3) {
        return std::string(
                   "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                   "precision highp sampler2DShadow;\n") +
               body;
    }
    return std::string("#version 330 core\n") + body;
}

}  // namespace app
