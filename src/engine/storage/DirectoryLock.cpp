/*
 * Claims a directory for this process with flock on a file inside it, and keeps a registry of the
 * directories held. Acquire makes the directory, opens and checks the lock file, takes the lock,
 * writes the process id and only then registers the path. The returned object owns the descriptor,
 * and its destructor undoes the registration and the lock. IsHeld asks the registry alone and
 * never opens the lock file.
 */
#include "engine/storage/DirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace engine {
namespace {

struct Registry {
    std::mutex Mutex;
    std::set<std::filesystem::path> Held;
};

Registry& HeldDirectories() {
    static Registry registry;
    return registry;
}

// Registry keys have to match however the caller spelled the path: /data/x/../save and /data/save
// become one key when no symlink is involved. When the file system cannot be asked, the path is
// only tidied as text.
std::filesystem::path Canonical(const std::filesystem::path& directory) {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::weakly_canonical(directory, ec);
    return ec ? directory.lexically_normal() : path;
}

std::string ErrnoText() {
    return std::strerror(errno);
}

// The process id a holder wrote; 0 when the file holds none (yet).
long ReadHolder(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    long pid = 0;
    if (n > 0) {
        std::from_chars(text, text + n, pid);
    }
    return pid > 0 ? pid : 0;
}

}  // namespace

Result<std::unique_ptr<DirectoryLock>> DirectoryLock::Acquire(const std::filesystem::path& directory,
                                                              std::optional<long>* holder) {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec || !std::filesystem::is_directory(directory, ec)) {
        return Fail(directory.string() + " is not a directory that can be made or used" +
                    (ec ? ": " + ec.message() : ""));
    }
    const std::filesystem::path file = directory / FILE_NAME;
    // No symlink and no blocking open: a FIFO or a link planted here must not hang or redirect us.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        return Fail("cannot create " + file.string() + ": " + ErrnoText());
    }
    struct stat info {};
    // The open descriptor is checked rather than the path, so the file cannot be swapped between
    // the check and the lock.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Fail(file.string() + " is not a regular file");
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because the close below may change errno.
        const int error = errno;
        if (error == EWOULDBLOCK) {
            const long pid = ReadHolder(fd);
            ::close(fd);
            if (holder != nullptr) {
                *holder = pid;
            }
            return Fail(directory.string() + " is in use by another process" +
                        (pid > 0 ? " (process " + std::to_string(pid) + ")" : ""));
        }
        ::close(fd);
        errno = error;
        return Fail("cannot lock " + file.string() + ": " + ErrnoText());
    }
    // The holder's id for whoever comes next; the lock stands even when the disk is too full for it.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied only once the lock is ours: opening with O_TRUNC would wipe the id of a holder that
    // is still running. Between this and the write, a rival reads 0.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    std::unique_ptr<DirectoryLock> lock(new DirectoryLock(Canonical(directory), fd));
    Registry& registry = HeldDirectories();
    std::lock_guard guard(registry.Mutex);
    registry.Held.insert(lock->_directory);
    return lock;
}

bool DirectoryLock::IsHeld(const std::filesystem::path& directory) {
    Registry& registry = HeldDirectories();
    const std::filesystem::path path = Canonical(directory);
    std::lock_guard guard(registry.Mutex);
    return registry.Held.contains(path);
}

DirectoryLock::DirectoryLock(std::filesystem::path directory, int fd)
    : _directory(std::move(directory)), _fd(fd) {}

DirectoryLock::~DirectoryLock() {
    {
        // Unregistered before the descriptor closes: once the lock is free, another thread could
        // acquire the directory, and a late erase would remove its new entry.
        Registry& registry = HeldDirectories();
        std::lock_guard guard(registry.Mutex);
        registry.Held.erase(_directory);
    }
    ::close(_fd);
}

}  // namespace engine
