#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

// Whole-file reads and crash-safe whole-file writes.
class AtomicFile {
  public:
    // Writes `contents` to a temporary file in the same directory, flushes it to the disk and renames it
    // over `path`, then syncs the directory: after a crash the file is either the old one or the new one.
    // Creates missing parent directories. On failure the previous file is untouched.
    static Result<void> Write(const std::filesystem::path& path, std::string_view contents);

    // Reads the whole file; none when it does not exist or cannot be read.
    static std::optional<std::string> Read(const std::filesystem::path& path);
};

}  // namespace engine
