/*
 * Writes analytics events as JSON records to a file and tells listeners about each one. Both
 * LogEvent overloads meet in Write, which logs, stamps the time from the device clock, appends and
 * then notifies. Storage errors end up in the log and are not returned to the caller.
 */
#include "engine/device/FileAnalyticsService.h"

#include "engine/device/IDeviceClock.h"
#include "engine/device/Timestamp.h"
#include "engine/log/Log.h"
#include "engine/time/Scheduler.h"

namespace engine {

FileAnalyticsService::FileAnalyticsService(Scheduler& scheduler, const IDeviceClock& clock,
                                           const std::filesystem::path& directory)
    : _scheduler(scheduler), _clock(clock), _file(directory / FILE_NAME) {}

// The file is probed at once and only the answer waits for the next frame, so the status describes
// the moment of the call. The callback is moved into the scheduled call, which owns it from then
// on.
void FileAnalyticsService::CheckDependenciesAsync(std::function<void(DependencyStatus)> onChecked) {
    const Result<void> writable = _file.IsWritable();
    const DependencyStatus status = writable ? DependencyStatus::Available : DependencyStatus::Unwritable;
    if (status != DependencyStatus::Available) {
        Log::Error("Analytics: {}", writable.Error());
    }
    // Fire and forget: the call cannot be cancelled, like the device's own check.
    _scheduler.NextFrame([onChecked = std::move(onChecked), status] { onChecked(status); }).Release();
}

void FileAnalyticsService::LogEvent(std::string_view name, std::string_view parameter, int value) {
    Write(name, parameter, value, std::to_string(value));
}

void FileAnalyticsService::LogEvent(std::string_view name, std::string_view parameter,
                                    std::string_view value) {
    // The quotes are for the log line only: text 5 shows as "5" and the number as 5, while the
    // record keeps the JSON type.
    Write(name, parameter, std::string(value), "\"" + std::string(value) + "\"");
}

void FileAnalyticsService::Write(std::string_view name, std::string_view parameter,
                                 const nlohmann::json& value, const std::string& shown) {
    Log::Debug("Analytics event: {} {}={}", name, parameter, shown);
    const nlohmann::json record = {{"time", FormatUtcTimestamp(_clock.Now())},
                                   {"event", std::string(name)},
                                   {"parameter", std::string(parameter)},
                                   {"value", value}};
    if (const Result<void> stored = _file.Append(record); !stored) {
        Log::Error("Analytics event not stored: {}", stored.Error());
    }
    // Listeners get views into the caller's text, so one that keeps a name must copy it.
    _eventLogged.Invoke(name, parameter);
}

}  // namespace engine
