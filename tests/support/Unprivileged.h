#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace support {

// The ids of "nobody": a user that owns none of the test's files.
inline constexpr uid_t NOBODY = 65534;

// Runs `body` in a child process that is refused files it may not read: run as root, the child first
// takes the ids of nobody (root reads any file whatever its mode). Returns the child's exit code (what
// `body` returned), or -1 when it did not exit normally, or 125 when the ids could not be taken.
inline int RunUnprivileged(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0)) {
            ::_exit(125);
        }
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

}  // namespace support
