#pragma once

#include <filesystem>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Result.h"

namespace engine {

// A file of JSON records, one compact record per line, only ever appended to. A line is written with one
// append so that a crash loses at most the line being written. Thread-safe.
class JsonLinesFile {
  public:
    explicit JsonLinesFile(std::filesystem::path path) : _path(std::move(path)) {}

    // Appends `record`; fails when the file cannot be written.
    Result<void> Append(const nlohmann::json& record);
    // Succeeds when the file can be opened for appending (its directory is created if missing).
    Result<void> IsWritable();

    const std::filesystem::path& Path() const { return _path; }

  private:
    std::filesystem::path _path;
    std::mutex _mutex;
};

}  // namespace engine
