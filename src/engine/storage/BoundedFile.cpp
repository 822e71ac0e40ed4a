#include "engine/storage/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace engine {
namespace {

FileRead Failure(FileReadStatus status, std::string error) {
    FileRead read;
    read.Status = status;
    read.Error = std::move(error);
    return read;
}

FileRead FromErrno(const char* what, const std::filesystem::path& path) {
    const int error = errno;
    FileReadStatus status = FileReadStatus::Failed;
    if (error == ENOENT || error == ENOTDIR) {
        status = FileReadStatus::Missing;
    } else if (error == EACCES || error == EPERM) {
        status = FileReadStatus::AccessDenied;
    }
    return Failure(status, fmt::format("cannot {} {}: {}", what, path.string(), std::strerror(error)));
}

FileRead NotRegular(const std::filesystem::path& path) {
    return Failure(FileReadStatus::NotRegularFile, fmt::format("{} is not a regular file", path.string()));
}

FileRead TooLarge(const std::filesystem::path& path, size_t maxBytes) {
    return Failure(FileReadStatus::TooLarge,
                   fmt::format("{} is larger than {} bytes", path.string(), maxBytes));
}

}  // namespace

FileRead BoundedFile::Read(const std::filesystem::path& path, size_t maxBytes) {
    // Looked at before opening: opening a FIFO waits for a writer, and opening some devices acts.
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) {
        return FromErrno("read", path);
    }
    if (!S_ISREG(before.st_mode)) {
        return NotRegular(path);
    }
    // Non-blocking and without a controlling terminal in case the name was swapped meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return FromErrno("open", path);
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return NotRegular(path);
    }
    if (static_cast<unsigned long long>(opened.st_size) > maxBytes) {
        ::close(fd);
        return TooLarge(path, maxBytes);
    }
    FileRead read;
    read.Status = FileReadStatus::Read;
    read.Text.reserve(static_cast<size_t>(opened.st_size));
    // Read to the end rather than to the size seen: some files (under /proc) show none, and a file may
    // grow meanwhile; past the cap it is refused all the same.
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            FileRead failed = FromErrno("read", path);
            ::close(fd);
            return failed;
        }
        if (n == 0) {
            break;
        }
        if (static_cast<size_t>(n) > maxBytes - read.Text.size()) {
            ::close(fd);
            return TooLarge(path, maxBytes);
        }
        read.Text.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return read;
}

}  // namespace engine
