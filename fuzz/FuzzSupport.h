#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/log/Log.h"

namespace fuzz {

// The input as text.
inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Runs once per process: the log stays quiet (a reader's error lines are expected on every bad input).
inline void Quiet() {
    static const bool once = [] {
        engine::Log::SetStderrEnabled(false);
        return true;
    }();
    (void)once;
}

// A file of this process that holds the input, for readers that take a path. In memory when the system
// has it: a file per input on a busy disk would set the pace. Removed when the process ends.
inline const std::filesystem::path& InputFile(std::string_view text, const char* name) {
    struct Folder {
        Folder() {
            const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                                   ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path();
            std::string pattern = (base / "zrv-fuzz-XXXXXX").string();
            Path = ::mkdtemp(pattern.data());
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(Path, ec);
        }
        std::filesystem::path Path;
    };
    static const Folder folder;
    static std::filesystem::path path;
    path = folder.Path / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
    return path;
}

}  // namespace fuzz
