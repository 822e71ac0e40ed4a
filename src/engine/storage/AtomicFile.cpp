/*
 * Replaces a file by building the new contents beside it and renaming over it, and reads files
 * back whole. The data is flushed before the rename, since the other order could expose an
 * incomplete file after a crash. StorageSync is told only once the rename has succeeded.
 */
#include "engine/storage/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/storage/StorageSync.h"

namespace engine {
namespace {

// Reads errno, so call it before any cleanup that could overwrite the value.
std::string ErrnoText(const char* what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

Result<void> AtomicFile::Write(const std::filesystem::path& path, std::string_view contents) {
    std::error_code ec;
    const std::filesystem::path dir =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        return Fail("cannot create directory " + dir.string() + ": " + ec.message());
    }
    // Process id and counter together keep writers in this or another process off each other's
    // temporary file.
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path temp = dir / (path.filename().string() + ".tmp." +
                                              std::to_string(::getpid()) + "." + std::to_string(counter++));

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Fail(ErrnoText("cannot create", temp));
    }
    size_t written = 0;
    while (written < contents.size()) {
        // One call may take fewer bytes than asked: if 4 of 10 are accepted, the next pass sends
        // the other 6.
        const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            Failure failure = Fail(ErrnoText("cannot write", temp));
            ::close(fd);
            ::unlink(temp.c_str());
            return failure;
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        Failure failure = Fail(ErrnoText("cannot flush", temp));
        ::unlink(temp.c_str());
        return failure;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        Failure failure = Fail(ErrnoText("cannot replace", path));
        ::unlink(temp.c_str());
        return failure;
    }
    // Make the rename itself durable.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new contents are already in place, so failing to open the directory does not fail the
    // write.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    StorageSync::NoteWritten();
    return {};
}

std::optional<std::string> AtomicFile::Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file sets failbit on `text`, not badbit on `in`, so it comes back as an empty
    // string rather than none.
    if (in.bad()) {
        return std::nullopt;
    }
    return text.str();
}

}  // namespace engine
