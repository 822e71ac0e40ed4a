#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/Result.h"

namespace engine {

// One process at a time in a directory: an advisory lock (flock) on a lock file inside it, which also
// holds the holder's process id so that another process can say who is in the way. The lock goes when
// its holder is destroyed or its process ends, however it ends; the file stays (removing it would let two
// processes lock two different files).
class DirectoryLock {
  public:
    static constexpr const char* FILE_NAME = "instance.lock";

    // Takes the lock of `directory` (created when missing) without waiting. Fails with a message saying
    // that another process holds it (then `holder`, when given, receives its process id, 0 when it wrote
    // none yet) or why the directory cannot be used (then `holder` stays empty).
    static Result<std::unique_ptr<DirectoryLock>> Acquire(const std::filesystem::path& directory,
                                                          std::optional<long>* holder = nullptr);
    // Whether this process holds the lock of `directory`.
    static bool IsHeld(const std::filesystem::path& directory);

    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    const std::filesystem::path& Directory() const { return _directory; }

  private:
    DirectoryLock(std::filesystem::path directory, int fd);

    std::filesystem::path _directory;
    int _fd = -1;
};

}  // namespace engine
