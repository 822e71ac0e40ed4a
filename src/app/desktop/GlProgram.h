#pragma once

#include <string>

namespace app {

// A linked OpenGL shader program made from a vertex and a fragment source; logs why when it cannot be made.
// Needs a current context; deletes the program with it.
class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // `name` goes into the log lines.
    bool Build(const char* name, const std::string& vertex, const std::string& fragment);
    unsigned Id() const { return _program; }
    int Uniform(const char* name) const;

  private:
    unsigned _program = 0;
};

}  // namespace app
