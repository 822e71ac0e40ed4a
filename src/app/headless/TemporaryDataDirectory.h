#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace app {

// A fresh data directory for one run (--new-game), removed with everything in it when this goes.
class TemporaryDataDirectory {
  public:
    // Makes the directory under the system's temporary folder; none, with `error` filled, when it cannot.
    static std::unique_ptr<TemporaryDataDirectory> Create(std::string* error);

    TemporaryDataDirectory(const TemporaryDataDirectory&) = delete;
    TemporaryDataDirectory& operator=(const TemporaryDataDirectory&) = delete;
    ~TemporaryDataDirectory();

    const std::filesystem::path& Path() const { return _path; }

  private:
    explicit TemporaryDataDirectory(std::filesystem::path path) : _path(std::move(path)) {}

    std::filesystem::path _path;
};

}  // namespace app
