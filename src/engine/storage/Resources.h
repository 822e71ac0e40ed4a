#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Shipped, read-only resources: the "resources" folder next to the executable, unless overridden.
class Resources {
public:
    // Overrides the root (tests, tools); an empty path restores the default.
    static void SetRoot(const std::filesystem::path& root);
    static std::filesystem::path Root();
    // Full path of a resource given relative to the root ("balance/GameBalance.tsv"), or its override.
    static std::filesystem::path PathOf(const std::string& relative);
    // Reads `file` in place of the resource `relative` from now on (a designer's edited copy); an empty
    // path drops the override. Set before the resource is first read.
    static void SetOverride(const std::string& relative, const std::filesystem::path& file);
    // The whole text of a resource; none when missing.
    static std::optional<std::string> ReadText(const std::string& relative);
};

}  // namespace engine
