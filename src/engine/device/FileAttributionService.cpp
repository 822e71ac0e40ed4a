/*
 * Turns each event token into a JSON record stamped with the injected clock's UTC time and appends
 * it to one file in the given directory; a failed append is only logged, since TrackEvent has no
 * result to return.
 */
#include "engine/device/FileAttributionService.h"

#include "engine/device/IDeviceClock.h"
#include "engine/device/Timestamp.h"
#include "engine/log/Log.h"

namespace engine {

FileAttributionService::FileAttributionService(const IDeviceClock& clock,
                                               const std::filesystem::path& directory)
    : _clock(clock), _file(directory / FILE_NAME) {}

void FileAttributionService::TrackEvent(std::string_view token) {
    Log::Debug("Attribution event: {}", token);
    const nlohmann::json record = {{"time", FormatUtcTimestamp(_clock.Now())}, {"token", std::string(token)}};
    if (const Result<void> stored = _file.Append(record); !stored) {
        Log::Error("Attribution event not stored: {}", stored.Error());
    }
}

}  // namespace engine
