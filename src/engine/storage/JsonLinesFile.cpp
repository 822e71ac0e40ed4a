#include "engine/storage/JsonLinesFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/storage/StorageSync.h"

namespace engine {
namespace {

int OpenForAppend(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0 && error != nullptr) {
        *error = "cannot open " + path.string() + ": " + std::strerror(errno);
    }
    return fd;
}

}  // namespace

bool JsonLinesFile::Append(const nlohmann::json& record, std::string* error) {
    const std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::lock_guard lock(_mutex);
    const int fd = OpenForAppend(_path, error);
    if (fd < 0) {
        return false;
    }
    ssize_t n;
    do {
        n = ::write(fd, line.data(), line.size());
    } while (n < 0 && errno == EINTR);
    const bool ok = n == static_cast<ssize_t>(line.size());
    if (!ok && error != nullptr) {
        *error = "cannot write " + _path.string() + ": " + (n < 0 ? std::strerror(errno) : "short write");
    }
    ::close(fd);
    if (ok) {
        StorageSync::NoteWritten();
    }
    return ok;
}

bool JsonLinesFile::IsWritable(std::string* error) {
    std::lock_guard lock(_mutex);
    const int fd = OpenForAppend(_path, error);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

}  // namespace engine
