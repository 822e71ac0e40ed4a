/*
 * Gives each instance its own directory by joining the process id and a counter shared by all
 * instances in the process, so parallel test processes and nested uses don't collide.
 */
#pragma once

#include <atomic>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace support {

// A fresh directory under the system temporary directory, removed with everything in it on destruction.
class TempDirectory {
  public:
    TempDirectory() {
        static std::atomic<unsigned> counter{0};
        _path = std::filesystem::temp_directory_path() /
                ("zrv-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Clears leftovers from an earlier process that had the same id.
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TempDirectory() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::string& name) const { return _path / name; }

  private:
    std::filesystem::path _path;
};

}  // namespace support
