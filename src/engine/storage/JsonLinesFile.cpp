/*
 * Adds each record to the file with its own open, write and close, so no descriptor is kept
 * between calls. The mutex lets one thread at a time do this for an object, and IsWritable goes
 * through the same opening step without writing a record.
 */
#include "engine/storage/JsonLinesFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/storage/StorageSync.h"

namespace engine {
namespace {

// The descriptor of the file opened for appending.
Result<int> OpenForAppend(const std::filesystem::path& path) {
    std::error_code ec;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Fail("cannot open " + path.string() + ": " + std::strerror(errno));
    }
    return fd;
}

}  // namespace

Result<void> JsonLinesFile::Append(const nlohmann::json& record) {
    // Without indentation, and with line breaks inside strings escaped, the record fills exactly
    // one line. Invalid UTF-8 is replaced, since the default handler would throw.
    const std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::lock_guard lock(_mutex);
    const Result<int> opened = OpenForAppend(_path);
    if (!opened) {
        return Fail(opened.Error());
    }
    const int fd = opened.Value();
    ssize_t n;
    // A write that fails with EINTR has stored nothing, so repeating it cannot double the line.
    do {
        n = ::write(fd, line.data(), line.size());
    } while (n < 0 && errno == EINTR);
    Result<void> written;
    if (n != static_cast<ssize_t>(line.size())) {
        written =
            Fail("cannot write " + _path.string() + ": " + (n < 0 ? std::strerror(errno) : "short write"));
    }
    ::close(fd);
    if (written) {
        StorageSync::NoteWritten();
    }
    return written;
}

Result<void> JsonLinesFile::IsWritable() {
    std::lock_guard lock(_mutex);
    const Result<int> opened = OpenForAppend(_path);
    if (!opened) {
        return Fail(opened.Error());
    }
    ::close(opened.Value());
    return {};
}

}  // namespace engine
