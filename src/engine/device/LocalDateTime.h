#pragma once

#include <chrono>
#include <string>

namespace engine {

// Conversions between the device's UTC clock and its local wall time (the process's time zone).
namespace LocalDateTime {

using LocalTime = std::chrono::local_time<std::chrono::seconds>;

LocalTime FromSystem(std::chrono::system_clock::time_point moment);
// "2026-12-24 15:30:00".
std::string Format(LocalTime time);
// The date in the long form the device shows, "Thursday, 24 December 2026".
std::string FormatLongDate(LocalTime time);

}  // namespace LocalDateTime

}  // namespace engine
