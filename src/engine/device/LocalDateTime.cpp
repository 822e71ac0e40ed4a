/*
 * Converts a UTC clock reading to local wall time in the process's time zone and prints such times
 * as text. FromSystem does the zone work once; both formatters take its result and only split it
 * into a calendar date and a time of day, so they must not apply an offset again.
 */
#include "engine/device/LocalDateTime.h"

#include <ctime>

#include <fmt/format.h>

namespace engine {
namespace {

// Indexed by weekday::c_encoding, where Sunday is 0, so the list must start with Sunday.
const char* const DAYS[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const MONTHS[] = {"January", "February", "March",     "April",   "May",      "June",
                              "July",    "August",   "September", "October", "November", "December"};

}  // namespace

LocalDateTime::LocalTime LocalDateTime::FromSystem(std::chrono::system_clock::time_point moment) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff is the zone's offset at that moment, daylight saving included.
    const auto utc = std::chrono::floor<std::chrono::seconds>(moment).time_since_epoch();
    // With an offset of +3600 seconds, 14:30:00 UTC becomes 15:30:00 local time.
    return LocalTime(utc + std::chrono::seconds(local.tm_gmtoff));
}

std::string LocalDateTime::Format(LocalTime time) {
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss clock{time - day};
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       clock.hours().count(), clock.minutes().count(), clock.seconds().count());
}

std::string LocalDateTime::FormatLongDate(LocalTime time) {
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date{day};
    const std::chrono::weekday weekday{day};
    // Months count from 1 and the table from 0: December is 12 and reads index 11.
    return fmt::format("{}, {} {} {}", DAYS[weekday.c_encoding()], static_cast<unsigned>(date.day()),
                       MONTHS[static_cast<unsigned>(date.month()) - 1], static_cast<int>(date.year()));
}

}  // namespace engine
