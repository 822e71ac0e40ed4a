#pragma once

#include <cstddef>
#include <filesystem>

#include "engine/storage/FileRead.h"

namespace engine {

// Whole-file reads of the files a user or a damaged disk may have replaced: only regular files are opened
// (a FIFO would block forever, a device would never end), and never more than a given size is read.
class BoundedFile {
  public:
    // Reads the regular file at `path` (a symlink to one is fine) if it holds at most `maxBytes`.
    static FileRead Read(const std::filesystem::path& path, size_t maxBytes);
};

}  // namespace engine
