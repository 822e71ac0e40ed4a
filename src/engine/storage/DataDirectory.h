#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The application's persistent data directory. Chosen once at start-up: an explicit override (command
// line) wins, then the environment variable named by the application, then $XDG_DATA_HOME/<app>, then
// ~/.local/share/<app>. Process-wide.
class DataDirectory {
  public:
    static void Initialize(const std::string& appName, const std::string& environmentVariable,
                           const std::optional<std::filesystem::path>& overridePath = std::nullopt);
    // Points the directory somewhere else (tests use a temporary directory).
    static void Set(const std::filesystem::path& path);
    // The directory; created on first use.
    static const std::filesystem::path& Path();
};

}  // namespace engine
