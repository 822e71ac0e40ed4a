#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Whole-file reads and crash-safe whole-file writes.
class AtomicFile {
public:
    // Writes `contents` to a temporary file in the same directory, flushes it to the disk and renames it
    // over `path`, then syncs the directory: after a crash the file is either the old one or the new one.
    // Creates missing parent directories. Returns false and fills `error` on failure; the previous file
    // is then untouched.
    static bool Write(const std::filesystem::path& path, std::string_view contents, std::string* error = nullptr);

    // Reads the whole file; none when it does not exist or cannot be read.
    static std::optional<std::string> Read(const std::filesystem::path& path);
};

}  // namespace engine
