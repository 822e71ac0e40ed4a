/*
 * Follows the /proc/self/exe link to the running program and drops the file name, falling back to
 * the current directory.
 */
#include "engine/storage/ExecutableDirectory.h"

#include <unistd.h>

#include <array>
#include <string>

namespace engine {

std::filesystem::path ExecutableDirectory() {
    std::array<char, 4096> buffer{};
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) {
        return std::filesystem::current_path();
    }
    // readlink adds no terminating zero, so the length it returned bounds the string.
    return std::filesystem::path(std::string(buffer.data(), static_cast<size_t>(n))).parent_path();
}

}  // namespace engine
