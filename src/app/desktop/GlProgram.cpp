/*
 * Compiles two shader sources, links them and owns the resulting program object. A failed step
 * logs the driver's message and makes Build return false; an id of 0 means there is no program to
 * delete.
 */
#include "app/desktop/GlProgram.h"

#include "app/desktop/GlApi.h"
#include "engine/log/Log.h"

namespace app {
namespace {

GLuint Compile(const char* name, GLenum kind, const std::string& source) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint isCompiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &isCompiled);
    if (isCompiled != GL_TRUE) {
        char message[1024] = {};
        glGetShaderInfoLog(shader, sizeof(message), nullptr, message);
        engine::Log::Error("The {} shader does not compile: {}", name, message);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (_program != 0) {
        glDeleteProgram(_program);
    }
}

bool GlProgram::Build(const char* name, const std::string& vertex, const std::string& fragment) {
    // Both are compiled before either result is checked, so one run logs the errors of both.
    const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertex);
    const GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragment);
    if (vs == 0 || fs == 0) {
        // glDeleteShader ignores 0, so this frees whichever one did compile.
        glDeleteShader(vs);
        glDeleteShader(fs);
        return false;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    glLinkProgram(_program);
    // The shaders are still attached, so they are only marked here and go when the program is
    // deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint isLinked = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &isLinked);
    if (isLinked != GL_TRUE) {
        char message[1024] = {};
        glGetProgramInfoLog(_program, sizeof(message), nullptr, message);
        engine::Log::Error("The {} shader does not link: {}", name, message);
        glDeleteProgram(_program);
        _program = 0;
        return false;
    }
    return true;
}

int GlProgram::Uniform(const char* name) const {
    // Gives -1 for a name that is not an active uniform; glUniform calls silently ignore that
    // location.
    return glGetUniformLocation(_program, name);
}

}  // namespace app
