#pragma once

#include <filesystem>

namespace engine {

// The folder the running program was started from, where its shipped files lie beside it: the
// executable's folder on a desktop; in the browser the root of the packed files, under node the folder of
// the script. The current directory when it cannot be told.
std::filesystem::path ExecutableDirectory();

}  // namespace engine
