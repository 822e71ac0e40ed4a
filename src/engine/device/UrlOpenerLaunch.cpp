/*
 * Starts the program as a child process for an accepted address and keeps its pid until waitpid
 * has dealt with it. Each launch first collects finished children without blocking; the destructor
 * waits for the rest.
 */
#include "engine/device/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/log/Log.h"

extern char** environ;

namespace engine {

UrlOpener::~UrlOpener() {
    for (const pid_t pid : _children) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

bool UrlOpener::Launch(std::string_view url) {
    ReapFinished();
    std::string address(url);
    char* argv[] = {_program.data(), address.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so the message uses `result` and not errno.
    const int result = ::posix_spawnp(&pid, _program.c_str(), nullptr, nullptr, argv, environ);
    if (result != 0) {
        Log::Error("Cannot start {} to open the address: {}", _program, std::strerror(result));
        return false;
    }
    _children.push_back(pid);
    return true;
}

void UrlOpener::ReapFinished() {
    std::erase_if(_children, [](pid_t pid) {
        int status = 0;
        // Zero means the child still runs, so its pid stays in the list.
        return ::waitpid(pid, &status, WNOHANG) != 0;
    });
}

}  // namespace engine
