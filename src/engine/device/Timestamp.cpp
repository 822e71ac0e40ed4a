/*
 * Formats a clock reading as UTC text, split into whole seconds and milliseconds.
 */
#include "engine/device/Timestamp.h"

#include <ctime>

#include <fmt/format.h>

namespace engine {

std::string FormatUtcTimestamp(std::chrono::system_clock::time_point moment) {
    using namespace std::chrono;
    // Flooring keeps the remainder within 0 to 999 ms even before 1970: -0.25 s floors to -1 s and
    // leaves 750 ms.
    const auto seconds = floor<std::chrono::seconds>(moment);
    const auto millis = duration_cast<milliseconds>(moment - seconds).count();
    const std::time_t t = system_clock::to_time_t(seconds);
    std::tm utc{};
    ::gmtime_r(&t, &utc);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900, utc.tm_mon + 1,
                       utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
}

}  // namespace engine
