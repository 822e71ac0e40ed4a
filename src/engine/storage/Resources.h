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
// Full path of a resource given relative to the root ("audio/clips.json").
std::filesystem::path PathOf(const std::string& relative);
// The whole text of a resource; none when missing.
std::optional<std::string> ReadText(const std::string& relative);

}  // namespace Resources

}  // namespace engine
