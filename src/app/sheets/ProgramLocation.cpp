/*
 * Finds the running program's folder through /proc and decides from it whether a checkout's
 * resources apply. Paths are resolved before they are compared, and a path that cannot be resolved
 * is compared as given instead of throwing.
 */
#include "app/sheets/ProgramLocation.h"

#include <unistd.h>

#include <array>
#include <string>
#include <system_error>

namespace app::sheets {
namespace {

// `path` without ".." or symbolic links when it exists, else as given.
std::filesystem::path Canonical(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : canonical;
}

// Compares whole path components: against /a/build, /a/build/bin gives "bin" and the folder itself
// ".", both inside, while /a/build2 gives "../build2".
bool IsInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    const std::filesystem::path relative = Canonical(path).lexically_relative(Canonical(folder));
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

std::filesystem::path ProgramDirectory() {
    std::array<char, 4096> buffer{};
    // readlink writes no terminating null, so the text's length has to come from its result.
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) {
        return std::filesystem::current_path();
    }
    return std::filesystem::path(std::string(buffer.data(), static_cast<size_t>(n))).parent_path();
}

std::optional<std::filesystem::path> CheckoutResources(const std::filesystem::path& programDirectory,
                                                       const std::filesystem::path& sourceDirectory,
                                                       const std::filesystem::path& buildDirectory) {
    if (sourceDirectory.empty() || buildDirectory.empty() || !IsInside(programDirectory, buildDirectory)) {
        return std::nullopt;
    }
    const std::filesystem::path resources = Canonical(sourceDirectory / "resources");
    std::error_code ec;
    // The balance subfolder is only the test; its parent is what gets returned.
    if (!std::filesystem::is_directory(resources / "balance", ec)) {
        return std::nullopt;
    }
    return resources;
}

}  // namespace app::sheets
