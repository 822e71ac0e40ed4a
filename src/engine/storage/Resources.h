#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Shipped, read-only resources: the "resources" folder next to the executable, unless overridden.
namespace Resources {

// Overrides the root (tests, tools); an empty path restores the default.
void SetRoot(const std::filesystem::path& root);
std::filesystem::path Root();
// Full path of a resource given relative to the root ("audio/clips.json"), or its override.
std::filesystem::path PathOf(const std::string& relative);
// Reads `file` in place of the resource `relative` from now on (a designer's edited copy); an empty
// path drops the override. Set before the resource is first read.
void SetOverride(const std::string& relative, const std::filesystem::path& file);
// The whole text of a resource; none when missing.
std::optional<std::string> ReadText(const std::string& relative);

}  // namespace Resources

}  // namespace engine
