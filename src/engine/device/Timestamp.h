#pragma once

#include <chrono>
#include <string>

namespace engine {

// "2024-05-01T12:34:56.789Z": a moment as UTC text with milliseconds.
std::string FormatUtcTimestamp(std::chrono::system_clock::time_point moment);

}  // namespace engine
