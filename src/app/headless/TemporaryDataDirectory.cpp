/*
 * Creates a uniquely named directory and ties its lifetime to an object.
 */
#include "app/headless/TemporaryDataDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace app {

std::unique_ptr<TemporaryDataDirectory> TemporaryDataDirectory::Create(std::string* error) {
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::temp_directory_path(ec);
    if (ec) {
        if (error != nullptr) {
            *error = "no temporary folder: " + ec.message();
        }
        return nullptr;
    }
    std::string pattern = (parent / "zorvane-new-game-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so pattern must be writable and holds
    // the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        if (error != nullptr) {
            *error = pattern + ": " + std::strerror(errno);
        }
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<TemporaryDataDirectory>(new TemporaryDataDirectory(pattern));
}

TemporaryDataDirectory::~TemporaryDataDirectory() {
    if (!_path.empty()) {
        // With an error code remove_all reports failures without throwing filesystem errors from
        // the destructor.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
}

}  // namespace app
